// The preview backdrop setting, shared by the title-bar menu and the about page.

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
export function parseAppearance(text: string | null | undefined): AppAppearance {
  if (typeof text !== 'string') return { ...DEFAULT_APPEARANCE };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { ...DEFAULT_APPEARANCE };
  }
  const backdrop = value !== null && typeof value === 'object' ? (value as { previewBackdrop?: unknown }).previewBackdrop : undefined;
  return { previewBackdrop: backdrop === 'checker' ? 'checker' : 'plain' };
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

export function loadAppearance(store: Storage | null = storage()): AppAppearance {
  try {
    return parseAppearance(store?.getItem(APPEARANCE_KEY));
  } catch {
    return { ...DEFAULT_APPEARANCE };
  }
}

export function saveAppearance(value: AppAppearance, store: Storage | null = storage()): void {
  try {
    store?.setItem(APPEARANCE_KEY, JSON.stringify(value));
  } catch {
    // A full or blocked storage only means the choice is not remembered.
  }
}
