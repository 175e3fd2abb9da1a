// Per-image upscale settings as pure transitions. Edits made while no image
// is selected collect in a pending configuration, which the next selected
// image takes when it has none of its own.
import { defaultUpscaleConfig, type UpscaleConfig } from './engineApi';

export interface ConfigState {
  /** Only images whose settings were touched have an entry. */
  all: Readonly<Record<string, UpscaleConfig>>;
  pending: UpscaleConfig | null;
}

export const EMPTY_CONFIGS: ConfigState = { all: {}, pending: null };

export function configOf(state: ConfigState, selectedId: string | null): UpscaleConfig {
  if (selectedId && state.all[selectedId]) return state.all[selectedId];
  return state.pending ?? { ...defaultUpscaleConfig };
}

export function withFields(state: ConfigState, selectedId: string | null, patch: Partial<UpscaleConfig>): ConfigState {
  if (selectedId) {
    const own = state.all[selectedId] ?? { ...defaultUpscaleConfig };
    return { ...state, all: { ...state.all, [selectedId]: { ...own, ...patch } } };
  }
  return { ...state, pending: { ...(state.pending ?? defaultUpscaleConfig), ...patch } };
}

/** An image became selected: a pending configuration is handed to it unless it has its own. */
export function selected(state: ConfigState, selectedId: string | null): ConfigState {
  if (!selectedId || !state.pending) return state;
  const all = state.all[selectedId] ? state.all : { ...state.all, [selectedId]: state.pending };
  return { all, pending: null };
}

export function withoutCurrent(state: ConfigState, selectedId: string | null): ConfigState {
  if (!selectedId || !state.all[selectedId]) return state;
  const all = { ...state.all };
  delete all[selectedId];
  return { ...state, all };
}
