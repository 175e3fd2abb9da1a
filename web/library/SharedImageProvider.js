import { jsx as _jsx } from "react/jsx-runtime";
import { createContext, useContext, useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { RESET_EVENT } from '../common/storage';
import { exposeForAutomation } from '../framework';
import { loadImageBytes } from './imageBytes';
import { LibraryStore } from './libraryStore';
import { libraryOf } from './types';
const StoreContext = createContext(null);
export function SharedImageProvider({ children, store: given }) {
    const [own] = useState(() => given ?? new LibraryStore());
    const store = given ?? own;
    useEffect(() => {
        // "重置初始化" empties both libraries.
        const onReset = () => store.clearImages();
        window.addEventListener(RESET_EVENT, onReset);
        // End-to-end tests check what the library keeps and what its accessors read.
        exposeForAutomation('library', { images: () => store.images, loadImageBytes });
        return () => {
            window.removeEventListener(RESET_EVENT, onReset);
            store.dispose();
        };
    }, [store]);
    return _jsx(StoreContext.Provider, { value: store, children: children });
}
function useStore(hookName) {
    const store = useContext(StoreContext);
    if (!store)
        throw new Error(`${hookName} must be used within a SharedImageProvider`);
    return store;
}
/** The store itself, for code that works outside render (importers, runners). */
export function useSharedImageStore() {
    return useStore('useSharedImageStore');
}
export function useSharedImageContext() {
    const store = useStore('useSharedImageContext');
    const images = useSyncExternalStore(store.subscribe, () => store.getSnapshot().images);
    return useMemo(() => ({
        images,
        getImageById: store.getImageById,
        addImages: store.addImages,
        removeImage: store.removeImage,
        clearImages: store.clearImages,
        clearLibrary: store.clearLibrary,
        updateImageDimensions: store.updateImageDimensions,
        updateImage: store.updateImage,
        addImagesToFront: store.addImagesToFront,
        replaceImageAsset: store.replaceImageAsset,
        duplicateImage: store.duplicateImage,
        upsertRelayImages: store.upsertRelayImages,
        replaceRelayGroupImages: store.replaceRelayGroupImages,
    }), [store, images]);
}
export function useSharedImageSelection() {
    const store = useStore('useSharedImageSelection');
    const selectedImageId = useSyncExternalStore(store.subscribe, () => store.getSnapshot().selectedImageId);
    return useMemo(() => ({
        selectedImageId,
        setSelectedImageId: store.setSelectedImageId,
        requestSelectImage: store.requestSelectImage,
        registerSelectGuard: store.registerSelectGuard,
        unregisterSelectGuard: store.unregisterSelectGuard,
    }), [store, selectedImageId]);
}
export function useSharedImageLibrary() {
    const store = useStore('useSharedImageLibrary');
    const currentLibrary = useSyncExternalStore(store.subscribe, () => store.getSnapshot().currentLibrary);
    return useMemo(() => ({ currentLibrary, setCurrentLibrary: store.setCurrentLibrary }), [store, currentLibrary]);
}
/** The images of one library, in list order. */
export function useLibraryImages(library) {
    const { images } = useSharedImageContext();
    return useMemo(() => images.filter((i) => libraryOf(i) === library), [images, library]);
}
/** The images of the library on show: the image list of every tool page. */
export function useCurrentLibraryImages() {
    const { currentLibrary } = useSharedImageLibrary();
    return useLibraryImages(currentLibrary);
}
