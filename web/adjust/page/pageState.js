// The adjustment page's state as pure transitions: the page's image records,
// its own selection, the one configuration the three panels edit, the
// corner-framing mode and the processing record. The provider keeps it in one
// reducer; every change is a named action.
import { initialProcessing, isProcessingAction, reduceProcessing } from '../../common';
import { defaultModifierConfig } from '../engine/config';
import { followSelectedSize, resetPanelConfig } from './effectiveConfig';
import { rebuildImages } from './pageImages';
import { PERSPECTIVE_OFF, enterPerspective, exitPerspective } from './perspectiveMode';
export const defaultModifierProcessingOptions = Object.freeze({ quality: 1, format: 'png', autoFormat: false });
export const initialModifierProcessing = () => initialProcessing({ ...defaultModifierProcessingOptions }, 'suffix');
export function initialModifierState() {
    return { images: [], ownSelection: null, config: defaultModifierConfig(), perspective: PERSPECTIVE_OFF, processing: initialModifierProcessing() };
}
function mergeConfig(config, change) {
    const out = { ...config, ...change };
    for (const [k, v] of Object.entries(change))
        if (v === undefined)
            delete out[k];
    return out;
}
function withConfig(state, config) {
    return config === state.config ? state : { ...state, config };
}
export function reduceModifierPage(state, action) {
    if (isProcessingAction(action)) {
        const processing = reduceProcessing(state.processing, action);
        return processing === state.processing ? state : { ...state, processing };
    }
    switch (action.type) {
        case 'syncImages':
            return { ...state, images: rebuildImages(state.images, action.shared) };
        case 'updateImage':
            return { ...state, images: state.images.map((i) => (i.id === action.id ? { ...i, ...action.patch } : i)) };
        case 'selectImage':
            return action.id === state.ownSelection ? state : { ...state, ownSelection: action.id };
        case 'changeConfig':
            return withConfig(state, mergeConfig(state.config, action.change));
        case 'applyExportFormat': {
            const { config } = state;
            return config.format === action.format && config.quality === action.quality ? state : withConfig(state, { ...config, format: action.format, quality: action.quality });
        }
        case 'followSize':
            return withConfig(state, followSelectedSize(state.config, action.width, action.height));
        case 'resetPanel':
            return withConfig(state, resetPanelConfig(state.config, action.panel));
        case 'enterPerspective': {
            const next = enterPerspective(state.config, action.style);
            return { ...state, config: next.config, perspective: next.state };
        }
        case 'exitPerspective': {
            const config = exitPerspective(state.config, state.perspective, action.how);
            return config === state.config && state.perspective === PERSPECTIVE_OFF ? state : { ...state, config, perspective: PERSPECTIVE_OFF };
        }
        case 'leavePerspective':
            return state.perspective.on ? { ...state, perspective: PERSPECTIVE_OFF } : state;
        case 'cornersDetected': {
            const config = { ...state.config, perspectiveCorners: action.corners, perspectiveStyle: 'rectify' };
            return { ...state, config, perspective: { on: true, saved: config } };
        }
        case 'resetPage':
            return { ...state, ownSelection: null, config: defaultModifierConfig(), perspective: PERSPECTIVE_OFF, processing: initialModifierProcessing() };
    }
}
