// Per-image upscale settings as pure transitions. Edits made while no image
// is selected collect in a pending configuration, which the next selected
// image takes when it has none of its own.
import { defaultUpscaleConfig } from './engineApi';
export const EMPTY_CONFIGS = { all: {}, pending: null };
export function configOf(state, selectedId) {
    if (selectedId && state.all[selectedId])
        return state.all[selectedId];
    return state.pending ?? { ...defaultUpscaleConfig };
}
export function withFields(state, selectedId, patch) {
    if (selectedId) {
        const own = state.all[selectedId] ?? { ...defaultUpscaleConfig };
        return { ...state, all: { ...state.all, [selectedId]: { ...own, ...patch } } };
    }
    return { ...state, pending: { ...(state.pending ?? defaultUpscaleConfig), ...patch } };
}
/** An image became selected: a pending configuration is handed to it unless it has its own. */
export function selected(state, selectedId) {
    if (!selectedId || !state.pending)
        return state;
    const all = state.all[selectedId] ? state.all : { ...state.all, [selectedId]: state.pending };
    return { all, pending: null };
}
export function withoutCurrent(state, selectedId) {
    if (!selectedId || !state.all[selectedId])
        return state;
    const all = { ...state.all };
    delete all[selectedId];
    return { ...state, all };
}
