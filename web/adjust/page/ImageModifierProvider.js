import { jsx as _jsx } from "react/jsx-runtime";
// The adjustment page's state, kept above the page switch so that the
// configuration, selection and counters survive while other pages show.
// Nothing here is stored: the configuration starts from the defaults. The
// state is one reducer (pageState); the image records follow the library.
import { createContext, useContext, useEffect, useMemo, useReducer } from 'react';
import { processingDispatchers, useFieldMemo } from '../../common';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { initialModifierProcessing, initialModifierState, reduceModifierPage } from './pageState';
export { defaultModifierProcessingOptions } from './pageState';
const ImageModifierContext = createContext(null);
export function useImageModifierContext() {
    const value = useContext(ImageModifierContext);
    if (!value)
        throw new Error('useImageModifierContext must be used within a ImageModifierProvider');
    return value;
}
export function ImageModifierProvider({ children }) {
    const shared = useCurrentLibraryImages();
    const { selectedImageId: sharedSelection } = useSharedImageSelection();
    const [state, dispatch] = useReducer(reduceModifierPage, undefined, initialModifierState);
    // Rebuilt only when the ids, object URLs or sizes change (not on every library render).
    const signature = shared.map((s) => `${s.id}\u0000${s.objectUrl}\u0000${s.width}x${s.height}`).join('\u0001');
    useEffect(() => {
        dispatch({ type: 'syncImages', shared });
        // eslint-disable-next-line react-hooks/exhaustive-deps -- the signature stands for the list
    }, [signature]);
    const controls = useMemo(() => ({
        ...processingDispatchers(dispatch, initialModifierProcessing),
        updateImage: (id, patch) => dispatch({ type: 'updateImage', id, patch }),
        setSelectedImageId: (id) => dispatch({ type: 'selectImage', id }),
        resetImageModifierState: () => dispatch({ type: 'resetPage' }),
    }), []);
    const value = useFieldMemo({
        images: state.images,
        selectedImageId: sharedSelection ?? state.ownSelection,
        imageModifierConfig: state.config,
        perspective: state.perspective,
        dispatch,
        ...state.processing,
        ...controls,
    });
    return _jsx(ImageModifierContext.Provider, { value: value, children: children });
}
