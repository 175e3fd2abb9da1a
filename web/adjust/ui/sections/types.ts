import type { ImageModifierConfig } from '../../engine/config';

/** Every section edits the page configuration one key at a time. */
export type SectionChange = <K extends keyof ImageModifierConfig>(key: K, value: ImageModifierConfig[K]) => void;

export interface SectionProps {
  config: ImageModifierConfig;
  onChange: SectionChange;
}
