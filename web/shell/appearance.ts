// The preview backdrop setting, shared by the title-bar menu and the about page.
import { defineRecord, isPlainObject } from '../common/storage';

export type PreviewBackdrop = 'plain' | 'checker';

export interface AppAppearance {
  previewBackdrop: PreviewBackdrop;
}

/** The two choices, as the title-bar menu and the about page offer them. */
export const BACKDROP_CHOICES: readonly (readonly [PreviewBackdrop, string])[] = [
  ['checker', '黑白格子'],
  ['plain', '浅灰底'],
];

export const APPEARANCE_KEY = 'app_appearance';
export const DEFAULT_APPEARANCE: AppAppearance = Object.freeze({ previewBackdrop: 'plain' });

/** Anything but an explicit "checker" reads as the plain backdrop. */
function validateAppearance(raw: unknown): AppAppearance {
  return { previewBackdrop: isPlainObject(raw) && raw.previewBackdrop === 'checker' ? 'checker' : 'plain' };
}

// The reset keeps the appearance.
const appearanceRecord = defineRecord<AppAppearance>({
  key: APPEARANCE_KEY,
  validate: validateAppearance,
  defaults: () => ({ ...DEFAULT_APPEARANCE }),
});

/** The appearance a stored text stands for. */
export function parseAppearance(text: string | null | undefined): AppAppearance {
  if (typeof text !== 'string') return { ...DEFAULT_APPEARANCE };
  try {
    return validateAppearance(JSON.parse(text));
  } catch {
    return { ...DEFAULT_APPEARANCE };
  }
}

export function loadAppearance(): AppAppearance {
  return appearanceRecord.load();
}

/** A full or blocked storage only means the choice is not remembered. */
export function saveAppearance(value: AppAppearance): void {
  appearanceRecord.save(value);
}
