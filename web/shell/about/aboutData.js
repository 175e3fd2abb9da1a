// What the about page says about Velmora: its feature tags and the feature
// introduction tabs. The words live in aboutData.json, a table one edits
// without touching code.
import data from './aboutData.json';
export const FEATURE_TAGS = data.featureTags;
export const TECH_TAGS = data.techTags;
export const FEATURE_TABS = data.featureTabs;
