import { jsx as _jsx } from "react/jsx-runtime";
// Under WebDriver only: a processing panel the tests configure directly.
// `configure` mounts a processing panel over the library on show with the
// given layers and settings and installs its handle as the sidebar's
// stand-in for the watermark page's, so the sidebar's buttons drive it;
// `runBatch` runs a batch on a fresh engine of a chosen width (the tests
// compare one at a time with several).
import { useEffect, useRef, useState } from 'react';
import { exposeForAutomation } from '../framework/automation';
import { ProcessingPanel, toPanelImage, useCurrentLibraryImages, useSharedImageSelection } from '../library';
import { usePageExport, usePageExports } from './pageExports';
import { hostRoadTally } from './hostRoad';
import { createPanelEngineWithIo } from './panelRuns';
import { installWatermarkStandIn } from './sidebar/standIn';
/** The watermark page's export: the probe's layers are its drawing settings. */
const MODE = 'watermark';
/** Whether the stand-in's handle is installed (a click before that would reach the page). */
let handleInPlace = false;
export function AutomationPanelProbe({ onStatsUpdate }) {
    const [probe, setProbe] = useState(null);
    const images = useCurrentLibraryImages();
    const { selectedImageId } = useSharedImageSelection();
    const latest = useRef({ images, selectedImageId });
    latest.current = { images, selectedImageId };
    const panelRef = useRef(null);
    const page = usePageExport(MODE);
    const pageRef = useRef(page);
    pageRef.current = page;
    const exports = usePageExports();
    const exportsRef = useRef(exports);
    exportsRef.current = exports;
    useEffect(() => {
        exposeForAutomation('processing', {
            configure: (s) => {
                handleInPlace = false;
                setProbe(s);
            },
            ready: () => handleInPlace,
            /** `mode` and `config` run another page's export (the adjustment page's, say) with its own configuration. */
            async runBatch(s) {
                const registered = s.mode ? exportsRef.current.get(s.mode) : pageRef.current;
                if (!registered)
                    throw new Error(`The ${s.mode ?? MODE} page registered no export`);
                // The tests compare the host road with the road that draws whole photos.
                const page = s.wholePhotos ? { ...registered, marks: undefined, hostAdjust: undefined } : registered;
                hostRoadTally.composited = 0;
                const { engine, io } = createPanelEngineWithIo({ workers: s.workers, depth: s.depth });
                const settings = {
                    page,
                    images: latest.current.images.map(toPanelImage),
                    selectedImageId: latest.current.selectedImageId,
                    config: s.config ?? { layers: s.layers },
                    processingOptions: s.processingOptions,
                    outputFolder: s.outputFolder ?? '',
                    fileNameMode: s.fileNameMode ?? 'suffix',
                    customSuffix: s.customSuffix ?? '',
                    renameBase: s.renameBase ?? '',
                };
                try {
                    await engine.startBatchProcessing(settings);
                    return { ...engine.getState(), composited: hostRoadTally.composited };
                }
                finally {
                    // An engine made for this one run: its workers, canvases and buffers go with it.
                    io.dispose?.();
                }
            },
        });
    }, []);
    useEffect(() => {
        if (!probe)
            return undefined;
        const uninstall = installWatermarkStandIn({
            exportCurrentImage: () => panelRef.current?.exportCurrentImage(),
            startBatchProcessing: () => panelRef.current?.startBatchProcessing(),
        });
        handleInPlace = true;
        return () => {
            handleInPlace = false;
            uninstall();
        };
    }, [probe]);
    if (!probe)
        return null;
    return (_jsx(ProcessingPanel, { ref: panelRef, mode: MODE, images: images.map(toPanelImage), config: { layers: probe.layers }, selectedImageId: selectedImageId, processingOptions: probe.processingOptions, outputFolder: probe.outputFolder ?? '', fileNameMode: probe.fileNameMode ?? 'suffix', customSuffix: probe.customSuffix ?? '', renameBase: probe.renameBase ?? '', onStatsUpdate: onStatsUpdate }));
}
