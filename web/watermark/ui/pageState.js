// The watermark page's state as pure transitions: the layer stack, the
// page's own image selection and the processing record. The provider keeps
// it in one reducer; every change is a named action.
import { initialProcessing, isProcessingAction, reduceProcessing } from '../../common';
import * as ops from '../layers';
export const initialWatermarkProcessing = () => initialProcessing({ ...ops.defaultProcessingOptions }, 'suffix');
export function initialWatermarkState() {
    return { stack: ops.createLayerStack(ops.defaultWatermarkConfig), ownSelection: null, processing: initialWatermarkProcessing() };
}
function withStack(state, stack) {
    // A stack operation that changes nothing hands back the same stack: keep the state too, so nothing redraws.
    return stack === state.stack ? state : { ...state, stack };
}
export function reduceWatermarkPage(state, action) {
    if (isProcessingAction(action)) {
        const processing = reduceProcessing(state.processing, action);
        return processing === state.processing ? state : { ...state, processing };
    }
    const { stack } = state;
    switch (action.type) {
        case 'selectLayer':
            return withStack(state, ops.setActiveLayerId(stack, action.id));
        case 'patchActiveLayer':
            return withStack(state, ops.setActiveLayerConfig(stack, (active) => ({ ...active, ...action.change })));
        case 'patchLayer':
            return withStack(state, ops.updateLayerConfig(stack, action.id, action.change));
        case 'addLayer':
            return withStack(state, ops.addLayer(stack, action.layerType));
        case 'duplicateLayer':
            return withStack(state, ops.duplicateLayerById(stack, action.id, action.offset));
        case 'pasteLayer':
            return withStack(state, ops.pasteLayer(stack, action.layer, action.offset, action.name));
        case 'removeLayer':
            return withStack(state, ops.removeLayerById(stack, action.id));
        case 'toggleLayerVisible':
            return withStack(state, ops.toggleVisibleById(stack, action.id));
        case 'moveLayerRow':
            return withStack(state, ops.moveLayerRow(stack, action.fromRow, action.toRow));
        case 'resetLayers':
            return withStack(state, ops.resetLayers(action.config ?? ops.defaultWatermarkConfig));
        case 'replaceLayers':
            return withStack(state, ops.replaceLayers(stack, action.stored));
        case 'selectImage':
            return action.id === state.ownSelection ? state : { ...state, ownSelection: action.id };
        case 'resetPage':
            return { stack: ops.resetLayers(ops.defaultWatermarkConfig), ownSelection: null, processing: initialWatermarkProcessing() };
    }
}
