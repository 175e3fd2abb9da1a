// The processing record as React state: each field with its setter beside it,
// named as `useState` pairs are, over the pure transitions of processingRecord.
import { useMemo, useReducer, useState } from 'react';
import { initialProcessing, reduceProcessing } from './processingRecord';
/**
 * The setters and controls for a record kept in any reducer that hands
 * processing actions to `reduceProcessing`. `initial` makes the record a
 * reset goes back to, with fresh options each time.
 */
export function processingDispatchers(dispatch, initial) {
    const setter = (field) => (value) => dispatch({ type: 'processing/set', field, value });
    return {
        setProcessingOptions: setter('processingOptions'),
        setProcessingStats: setter('processingStats'),
        setHasProcessedImages: setter('hasProcessedImages'),
        setProcessingProgress: setter('processingProgress'),
        setOutputFolder: setter('outputFolder'),
        setFileNameMode: setter('fileNameMode'),
        setCustomSuffix: setter('customSuffix'),
        recordStats: (stats) => dispatch({ type: 'processing/stats', stats }),
        recordStart: () => dispatch({ type: 'processing/start' }),
        resetProcessing: () => dispatch({ type: 'processing/reset', initial: initial() }),
    };
}
/** `initialOptions` makes a fresh copy each time it is called. */
export function useProcessingState(initialOptions, initialMode) {
    // The initial values are the first render's: a reset goes back to where the page started.
    const [initial] = useState(() => () => initialProcessing(initialOptions(), initialMode));
    const [record, dispatch] = useReducer((reduceProcessing), undefined, initial);
    const dispatchers = useMemo(() => processingDispatchers(dispatch, initial), [initial]);
    return { ...record, ...dispatchers };
}
