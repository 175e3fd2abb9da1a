import { jsx as _jsx } from "react/jsx-runtime";
// The page's processing panel: no view of its own (the failure report is
// shown by the report layer beside the sidebar, so it survives a page
// switch); it hands the page's current settings to its engine and offers
// the handle the page and the sidebar drive.
import { useEffect, useImperativeHandle, useRef, useSyncExternalStore } from 'react';
import { useLibraryImages, useRelay, useSharedImageContext, useSharedImageSelection } from '../library';
import { usePageExport } from './pageExports';
import { panelEngine } from './panelRuns';
function settingsOf(page, p) {
    return {
        page,
        images: p.images,
        selectedImageId: p.selectedImageId,
        config: p.config,
        processingOptions: p.processingOptions,
        outputFolder: p.outputFolder,
        fileNameMode: p.fileNameMode,
        customSuffix: p.customSuffix,
        renameBase: p.renameBase,
    };
}
/** Binds the engine to the shared library and to the page's latest callbacks. */
function useLibraryCallbacks(props) {
    const library = useSharedImageContext();
    const { setSelectedImageId } = useSharedImageSelection();
    const { notifyBatchProcessed } = useRelay();
    const origin = useLibraryImages('origin');
    const relay = useLibraryImages('relay');
    return {
        onStatsUpdate: props.onStatsUpdate,
        onProcessingStart: props.onProcessingStart,
        onOutputFolderChange: props.onOutputFolderChange,
        notifyBatchProcessed,
        libraryImages: (kind) => (kind === 'relay' ? relay : origin),
        upsertRelayImages: library.upsertRelayImages,
        replaceImageAsset: library.replaceImageAsset,
        addImagesToFront: library.addImagesToFront,
        setSelectedImageId,
    };
}
export function ExportPanel(props) {
    const page = usePageExport(props.mode);
    if (!page)
        throw new Error(`No export is registered for "${props.mode}"`);
    return _jsx(BoundPanel, { ...props, page: page });
}
function BoundPanel({ ref, page, ...props }) {
    const engine = panelEngine(props.mode);
    const latest = useRef({ page, props });
    latest.current = { page, props };
    const callbacks = useLibraryCallbacks(props);
    // A run that outlives this page keeps reporting through the callbacks it was given last.
    engine.callbacks = callbacks;
    useSyncExternalStore(engine.subscribe, engine.getState);
    useEffect(() => engine.syncImages(props.images), [engine, props.images]);
    useImperativeHandle(ref, () => {
        const settings = () => settingsOf(latest.current.page, latest.current.props);
        return {
            exportCurrentImage: () => engine.exportCurrentImage(settings()),
            startBatchProcessing: () => void engine.startBatchProcessing(settings()),
            receiveBatch: (library, onProgress) => engine.receiveBatch(settings(), library, onProgress),
            stashCurrentImage: (args) => engine.stashCurrentImage(settings(), args),
        };
    }, [engine]);
    return null;
}
