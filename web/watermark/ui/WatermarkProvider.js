import { jsx as _jsx } from "react/jsx-runtime";
// The watermark page's state. It sits above the page switch, so the layers,
// options and counts survive while another page is shown. The image list
// follows the library; everything else is one reducer (pageState).
import { createContext, useCallback, useContext, useMemo, useReducer, useState } from 'react';
import { processingDispatchers, useFieldMemo } from '../../common';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { syncPanelImages } from '../imageSync';
import { activeLayerOf } from '../layers';
import { initialWatermarkProcessing, initialWatermarkState, reduceWatermarkPage } from './pageState';
import { toPanelImage } from './panelImage';
const WatermarkContext = createContext(null);
/** The page's image list follows the library on show, keeping loaded pictures of unchanged images. */
function usePageImages() {
    const library = useCurrentLibraryImages();
    const [sync, setSync] = useState({ images: [], keys: new Map() });
    const next = syncPanelImages(sync, library, toPanelImage, (p) => p.id);
    // Adjusting state while rendering: React re-renders at once without showing the stale list.
    if (next !== sync)
        setSync(next);
    const setImages = useCallback((action) => setSync((s) => ({ ...s, images: typeof action === 'function' ? action(s.images) : action })), []);
    return [next.images, setImages];
}
export function WatermarkProvider({ children }) {
    const [images, setImages] = usePageImages();
    const shared = useSharedImageSelection();
    const [state, dispatch] = useReducer(reduceWatermarkPage, undefined, initialWatermarkState);
    const controls = useMemo(() => {
        const processing = processingDispatchers(dispatch, initialWatermarkProcessing);
        return {
            ...processing,
            setSelectedImageId: (id) => dispatch({ type: 'selectImage', id }),
            resetWatermarkState: () => dispatch({ type: 'resetPage' }),
        };
    }, []);
    const activeLayer = activeLayerOf(state.stack);
    const value = useFieldMemo({
        images,
        setImages,
        selectedImageId: shared.selectedImageId ?? state.ownSelection,
        watermarkConfig: activeLayer,
        layers: state.stack.layers,
        activeLayerId: activeLayer.id,
        dispatch,
        ...state.processing,
        ...controls,
    });
    return _jsx(WatermarkContext.Provider, { value: value, children: children });
}
export function useWatermarkContext() {
    const ctx = useContext(WatermarkContext);
    if (!ctx)
        throw new Error('useWatermarkContext must be used within a WatermarkProvider');
    return ctx;
}
