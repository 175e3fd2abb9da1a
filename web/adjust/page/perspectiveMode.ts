// Entering and leaving the corner-framing mode of the rotate panel. The
// configuration remembered on entry is what "取消" puts back.
import type { ImageModifierConfig, PerspectiveStyle } from '../engine/config';

export interface PerspectiveState {
  on: boolean;
  saved: ImageModifierConfig | null;
}

export const PERSPECTIVE_OFF: PerspectiveState = Object.freeze({ on: false, saved: null });

export function enterPerspective(
  current: ImageModifierConfig,
  style: PerspectiveStyle,
  remembered: ImageModifierConfig = current,
): { config: ImageModifierConfig; state: PerspectiveState } {
  const config: ImageModifierConfig = { ...current, perspectiveStyle: style };
  // Skewing starts from the untouched picture; a rectification keeps its corners.
  if (style === 'skew') delete config.perspectiveCorners;
  return { config, state: { on: true, saved: remembered } };
}

export function exitPerspective(current: ImageModifierConfig, state: PerspectiveState, how: 'confirm' | 'cancel'): ImageModifierConfig {
  return how === 'cancel' && state.saved ? state.saved : current;
}

export function resetCorners(current: ImageModifierConfig): ImageModifierConfig {
  const out = { ...current };
  delete out.perspectiveCorners;
  return out;
}
