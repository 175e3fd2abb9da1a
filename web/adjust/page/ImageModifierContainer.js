import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The adjustment page: one configuration edited through three panels, each
// previewing and exporting only its own effect, with the EXIF editor as the
// tab's other sub-mode.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState } from 'react';
import { BatchConfirmDialog, useWheelSlider } from '../../common';
import { imageFormatOf } from '../../library';
import { PreviewPanel, ProcessingPanel } from './outside';
import { ExifHeaderButtons, ModifyArea } from '../exif';
import { ImageModifierPanel } from '../ui/ImageModifierPanel';
import { modifyPreview } from '../ui/preview/modifyPreview';
import { batchIntroLines, batchSummaryLines } from './batchSummary';
import { effectiveModifierConfig } from './effectiveConfig';
import { useImageModifierContext } from './ImageModifierProvider';
import { ModifyHeader } from './ModifyHeader';
import { useAutoDetect } from './useAutoDetect';
import { runSettingsOf } from './panelExport';
import { usePanelExportSettings } from './usePanelExportSettings';
import { pageProbe } from './testProbe';
import './adjust.css';
export const ImageModifierContainer = forwardRef(function ImageModifierContainer(props, ref) {
    const { subMode, adjustPanel: panel, exifContainerRef } = props;
    const ctx = useImageModifierContext();
    const { images, selectedImageId, imageModifierConfig: config, perspective, dispatch } = ctx;
    const panelRef = useRef(null);
    const cardRef = useRef(null);
    const [confirmOpen, setConfirmOpen] = useState(false);
    useWheelSlider(cardRef);
    const adjusting = subMode === 'adjust';
    const selected = images.find((i) => i.id === selectedImageId);
    const latestConfig = useRef(config);
    latestConfig.current = config;
    const changeConfig = useCallback((change) => dispatch({ type: 'changeConfig', change }), [dispatch]);
    const { exportSettings, changeExportSettings, pickFolder } = usePanelExportSettings(panel, dispatch);
    // Derived at render time from the shown panel's record, so an export that
    // follows a settings change at once still gets the new format and folder.
    const run = useMemo(() => runSettingsOf(exportSettings), [exportSettings]);
    const effective = useMemo(() => ({ ...effectiveModifierConfig(config, panel), format: run.format, quality: run.quality }), [config, panel, run]);
    // The output size follows a newly selected picture once per selection change.
    const followed = useRef(null);
    useEffect(() => {
        if (!selected || followed.current === selected.id || !selected.width || !selected.height)
            return;
        followed.current = selected.id;
        dispatch({ type: 'followSize', width: selected.width, height: selected.height });
    }, [selected, dispatch]);
    const enter = useCallback((style) => dispatch({ type: 'enterPerspective', style }), [dispatch]);
    const exit = useCallback((how) => dispatch({ type: 'exitPerspective', how }), [dispatch]);
    // Framing belongs to the rotate panel: leaving it, or the page, keeps the corners as they are.
    useEffect(() => {
        if (perspective.on && !(adjusting && panel === 'rotate'))
            dispatch({ type: 'leavePerspective' });
    }, [adjusting, panel, perspective.on, dispatch]);
    useEffect(() => () => dispatch({ type: 'leavePerspective' }), [dispatch]);
    const onFound = useCallback((corners) => dispatch({ type: 'cornersDetected', corners }), [dispatch]);
    const { autoDetectState, runAutoDetect, clearAutoDetect } = useAutoDetect(selected, config, onFound);
    // The shell's reset also forgets the detection message.
    const resetPage = useCallback(() => {
        clearAutoDetect();
        ctx.resetImageModifierState();
    }, [clearAutoDetect, ctx]);
    const { recordStats, recordStart } = ctx;
    const { onImagesProcessed } = props;
    const onStats = useCallback((stats) => {
        recordStats(stats);
        onImagesProcessed(stats);
    }, [recordStats, onImagesProcessed]);
    useEffect(() => {
        pageProbe.config = () => latestConfig.current;
        pageProbe.patchConfig = changeConfig;
        pageProbe.reset = resetPage;
    }, [changeConfig, resetPage]);
    const startBatch = useCallback(() => {
        if (images.length > 1)
            setConfirmOpen(true);
        else
            panelRef.current?.startBatchProcessing();
    }, [images.length]);
    useImperativeHandle(ref, () => ({
        reset: () => (subMode === 'exif' ? exifContainerRef.current?.reset() : resetPage()),
        exportCurrentImage: async () => {
            if (subMode === 'exif')
                await exifContainerRef.current?.exportCurrentImage();
            else
                await panelRef.current?.exportCurrentImage();
        },
        startBatchProcessing: async () => {
            if (subMode === 'exif')
                await exifContainerRef.current?.startBatchProcessing();
            else
                startBatch();
        },
        // The library's relay and stash while the adjustment panels show go through the processing panel.
        relayBatch: (library, onProgress) => panelRef.current?.receiveBatch(library, onProgress) ?? Promise.resolve(0),
        stashCurrentImage: async (request) => {
            const panel = panelRef.current;
            if (!panel)
                return 'unsupported';
            return panel.stashCurrentImage({ mode: request.mode, replaceId: request.replaceId ?? undefined });
        },
    }), [subMode, exifContainerRef, resetPage, startBatch]);
    const sample = selected?.objectUrl || images[0]?.objectUrl || undefined;
    const processing = (_jsx(ProcessingPanel, { ref: panelRef, mode: "modify", images: images, config: effective, selectedImageId: selectedImageId, processingOptions: ctx.processingOptions, outputFolder: run.outputFolder, onOutputFolderChange: (folder) => changeExportSettings({ outputFolder: folder }), fileNameMode: run.fileNameMode, customSuffix: run.customSuffix, renameBase: run.renameBase, onImageUpdate: ctx.updateImage, onStatsUpdate: onStats, onProcessingStart: recordStart }));
    return (
    // One card for both sub-modes: the wheel sliders stay bound to it across a visit to EXIF.
    _jsxs("div", { className: adjusting ? 'modify-page image-modifier-page' : 'modify-page', ref: cardRef, children: [_jsx(ModifyHeader, { subMode: subMode, panel: panel, onSubModeChange: props.onSubModeChange, onPanelChange: props.onAdjustPanelChange, children: adjusting ? (_jsx("button", { type: "button", className: "im-btn", title: "\u6062\u590D\u6240\u6709\u56FE\u7247\u8C03\u6574\u8BBE\u7F6E\u53C2\u6570\u4E3A\u521D\u59CB\u72B6\u6001", onClick: () => dispatch({ type: 'resetPanel', panel }), children: "\u6062\u590D\u9ED8\u8BA4" })) : (_jsx(ExifHeaderButtons, { onCopyFromPrev: () => exifContainerRef.current?.copyFromPrev() })) }), adjusting ? (_jsxs("div", { className: "im-body", children: [_jsx("div", { className: "im-preview", children: _jsx(PreviewPanel, { mode: "modify", images: images, config: effective, effect: modifyPreview, selectedImageId: selectedImageId, onConfigChange: (change) => changeConfig(change), onImageUpdate: ctx.updateImage, perspectiveMode: perspective.on, onPerspectiveExit: exit, guideTab: panel, viewResetKey: panel }) }), _jsx("div", { className: "im-settings", children: _jsx(ImageModifierPanel, { config: config, onConfigChange: changeConfig, exportSettings: exportSettings, onExportSettingsChange: changeExportSettings, onPickFolder: () => void pickFolder(), originalFormat: selected ? imageFormatOf(selected.path || selected.name) : null, presetSampleSrc: sample, panel: panel, perspectiveMode: perspective.on, perspectiveStyle: config.perspectiveStyle, onEnterPerspective: () => enter('rectify'), onEnterSkew: () => enter('skew'), onExitPerspective: exit, autoDetectState: autoDetectState, onAutoDetectCorners: () => void runAutoDetect() }) })] })) : (_jsx(ModifyArea, { exifRef: exifContainerRef, onImagesProcessed: props.onImagesProcessed })), processing, confirmOpen ? (_jsx(BatchConfirmDialog, { title: "\u6279\u91CF\u56FE\u7247\u8C03\u6574", intro: batchIntroLines(images.length), details: batchSummaryLines(effective, panel, exportSettings), className: "im-batch-dialog", detailsClassName: "im-batch-lines", onCancel: () => setConfirmOpen(false), onStart: () => {
                    setConfirmOpen(false);
                    panelRef.current?.startBatchProcessing();
                } })) : null] }));
});
