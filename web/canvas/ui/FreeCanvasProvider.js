import { jsx as _jsx } from "react/jsx-runtime";
// The free canvas's provider: one store for the interface's life, above the
// page switch, so the board and its history survive while another page shows.
import { createContext, useContext, useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useSharedImageStore } from '../../library';
import { FreeCanvasStore } from '../store';
const StoreContext = createContext(null);
export const OUTSIDE_PROVIDER_TEXT = 'useFreeCanvas 必须在 FreeCanvasProvider 内使用';
export function FreeCanvasProvider({ children, store: given }) {
    const [store] = useState(() => given ?? new FreeCanvasStore());
    const library = useSharedImageStore();
    // The clean-up follows the library's image list without a render of its own.
    useEffect(() => {
        let last = null;
        const sync = () => {
            const images = library.getSnapshot().images;
            if (images === last)
                return;
            last = images;
            store.setLibraryImageIds(images.map((i) => i.id));
        };
        sync();
        return library.subscribe(sync);
    }, [library, store]);
    return _jsx(StoreContext.Provider, { value: store, children: children });
}
/** The store itself: the stage draws from it and gestures write to it without rendering. */
export function useFreeCanvasStore() {
    const store = useContext(StoreContext);
    if (!store)
        throw new Error(OUTSIDE_PROVIDER_TEXT);
    return store;
}
/** One slice of the state; the component renders again only when the slice changes (compare by identity). */
export function useFreeCanvasSelector(select) {
    const store = useFreeCanvasStore();
    return useSyncExternalStore(store.subscribe, () => select(store.getSnapshot()));
}
/** The whole state with every operation; renders on every change (panels prefer `useFreeCanvasSelector`). */
export function useFreeCanvas() {
    const store = useFreeCanvasStore();
    const snap = useSyncExternalStore(store.subscribe, store.getSnapshot);
    return useMemo(() => ({
        ...snap,
        setSelectedId: store.setSelectedId,
        setTool: store.setTool,
        setAnnotationKind: store.setAnnotationKind,
        setShapeKind: store.setShapeKind,
        setLabelFollowCurve: store.setLabelFollowCurve,
        setSmartConnect: store.setSmartConnect,
        setAlignEnabled: store.setAlignEnabled,
        setShowGrid: store.setShowGrid,
        setSnapToGrid: store.setSnapToGrid,
        setGridSize: store.setGridSize,
        addImageFromShared: store.addImageFromShared,
        addTextAt: store.addTextAt,
        addShapeAt: store.addShapeAt,
        addLineAt: store.addLineAt,
        addDimensionAt: store.addDimensionAt,
        addAnnotationAt: store.addAnnotationAt,
        updateAnnotation: store.updateAnnotation,
        deleteAnnotation: store.deleteAnnotation,
        updateElement: store.updateElement,
        deleteElement: store.deleteElement,
        bringToFront: store.bringToFront,
        sendToBack: store.sendToBack,
        createConnector: store.createConnector,
        updateConnector: store.updateConnector,
        setConnectorLabel: store.setConnectorLabel,
        deleteConnector: store.deleteConnector,
        detachConnectorStyle: store.detachConnectorStyle,
        syncConnectorToGlobal: store.syncConnectorToGlobal,
        setConnectorStyle: store.setConnectorStyle,
        setFollowSourceStroke: store.setFollowSourceStroke,
        setMergeOutput: store.setMergeOutput,
        setMergeInput: store.setMergeInput,
        setMergeEndpoints: store.setMergeEndpoints,
        setHubPos: store.setHubPos,
        hasHub: store.hasHub,
        hubT: store.hubT,
        setLocked: store.setLocked,
        isLocked: store.isLocked,
        groupElements: store.groupElements,
        ungroup: store.ungroup,
        groupOf: store.groupOf,
        groupName: store.groupName,
        commonGroup: store.commonGroup,
        setGroupLocked: store.setGroupLocked,
        undo: store.undo,
        redo: store.redo,
        onDocReplaced: store.onDocReplaced,
        reset: store.reset,
        clearCanvas: store.clearCanvas,
    }), [store, snap]);
}
