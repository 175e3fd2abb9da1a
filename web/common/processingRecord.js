import { EMPTY_BATCH_STATS } from './pageTypes';
export function initialProcessing(options, mode) {
    return { processingOptions: options, processingStats: EMPTY_BATCH_STATS, hasProcessedImages: false, processingProgress: 0, outputFolder: '', fileNameMode: mode, customSuffix: '' };
}
export function isProcessingAction(action) {
    return action.type.startsWith('processing/');
}
/** A field set to the value it holds hands back the same record, so nothing renders again. */
export function reduceProcessing(state, action) {
    switch (action.type) {
        case 'processing/set': {
            const { field, value } = action;
            const prev = state[field];
            const next = typeof value === 'function' ? value(prev) : value;
            return Object.is(prev, next) ? state : { ...state, [field]: next };
        }
        case 'processing/stats': {
            const { stats } = action;
            if (stats.total === 0)
                return { ...state, processingStats: stats, hasProcessedImages: false, processingProgress: 0 };
            return {
                ...state,
                processingStats: stats,
                hasProcessedImages: state.hasProcessedImages || stats.completed > 0 || stats.processing > 0,
                processingProgress: (stats.completed / stats.total) * 100,
            };
        }
        case 'processing/start':
            return state.hasProcessedImages && state.processingProgress === 0 ? state : { ...state, hasProcessedImages: true, processingProgress: 0 };
        case 'processing/reset':
            return action.initial;
    }
}
