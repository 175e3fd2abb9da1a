// What the about page says about Velmora: its feature tags and the feature
// introduction tabs. The words live in aboutData.json, a table one edits
// without touching code.
import data from './aboutData.json';
import type { IconName } from '../icons';

export interface FeatureRow {
  icon: IconName;
  title: string;
  text: string;
}

export interface FeatureTab {
  label: string;
  rows: FeatureRow[];
}

export const FEATURE_TAGS: readonly { label: string; featured: boolean }[] = data.featureTags;

export const TECH_TAGS: readonly string[] = data.techTags;

export const FEATURE_TABS: readonly FeatureTab[] = data.featureTabs;
