import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The watermark page: preview with the layer list on the left, settings on
// the right, a hidden processing panel that exports, and the page handle.
import { useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState } from 'react';
import { BatchConfirmDialog, DuplicateIcon, HintToast, useWheelSlider } from '../../common';
import { removeRaw, storageArea } from '../../common/storage';
import { commands } from '../../framework';
import { ProcessingPanel } from '../../library';
import { GLOBAL_SEGS_KEY, GLOBAL_TEXTS_KEY } from '../infoCard/memory';
import { defaultWatermarkConfig, MAX_WATERMARK_LAYERS } from '../layers';
import { sourceFormatOf } from './fieldMaps';
import { LAYER_LIMIT_HINT, batchConfirmText, optionsFromExport } from './pageLogic';
import { PreviewPanel } from './PreviewPanel';
import { useLayerShortcuts } from './useLayerShortcuts';
import { usePageExportSettings } from './usePageExportSettings';
import { WatermarkConfigurator } from './WatermarkConfigurator';
import { WatermarkLayerPanel } from './WatermarkLayerPanel';
import { useWatermarkContext } from './WatermarkProvider';
import './watermark.css';
const HINT_MS = 1800;
/** Forgets the remembered card values; the stack is reset by the caller. */
function forgetInfoCardMemory() {
    removeRaw(GLOBAL_TEXTS_KEY);
    removeRaw(GLOBAL_SEGS_KEY);
    try {
        const area = storageArea();
        if (!area || typeof area.length !== 'number')
            return;
        const keys = [];
        for (let i = 0; i < area.length; i++) {
            const k = area.key(i);
            if (k?.startsWith('infoCard.layer.'))
                keys.push(k);
        }
        keys.forEach(removeRaw);
    }
    catch {
        // A blocked storage has nothing to forget.
    }
}
/** A short hint centred over `anchor`'s top, gone after a moment. */
function useHint(anchor) {
    const [shown, setShown] = useState(null);
    const timer = useRef(null);
    const seq = useRef(0);
    useEffect(() => () => {
        if (timer.current)
            clearTimeout(timer.current);
    }, []);
    const show = useCallback((text) => {
        seq.current += 1;
        const r = anchor.current?.getBoundingClientRect();
        setShown({ hint: { id: seq.current, text }, ...(r ? { left: r.left + r.width / 2, top: r.top + 56 } : {}) });
        if (timer.current)
            clearTimeout(timer.current);
        timer.current = setTimeout(() => setShown(null), HINT_MS);
    }, [anchor]);
    return { shown, show };
}
export function WatermarkContainer({ onImagesProcessed, ref }) {
    const ctx = useWatermarkContext();
    const { settings, update } = usePageExportSettings();
    const panelRef = useRef(null);
    const previewRef = useRef(null);
    const cardRef = useRef(null);
    const leftRef = useRef(null);
    const [confirmOpen, setConfirmOpen] = useState(false);
    const { shown: hint, show: showHint } = useHint(leftRef);
    useWheelSlider(cardRef);
    const { images, layers, activeLayerId, watermarkConfig, selectedImageId, dispatch } = ctx;
    const selected = images.find((i) => i.id === selectedImageId) ?? null;
    const getDuplicateOffset = useCallback((id) => previewRef.current?.getDuplicateOffset(id), []);
    const duplicate = useCallback((id) => {
        if (ctx.layers.length >= MAX_WATERMARK_LAYERS) {
            showHint(LAYER_LIMIT_HINT);
            return;
        }
        const target = id ?? ctx.activeLayerId;
        dispatch({ type: 'duplicateLayer', id: target, offset: getDuplicateOffset(target) });
    }, [ctx, dispatch, getDuplicateOffset, showHint]);
    useLayerShortcuts({
        layers,
        activeLayer: watermarkConfig,
        getDuplicateOffset: (id) => getDuplicateOffset(id),
        pasteLayer: (layer, offset, name) => dispatch({ type: 'pasteLayer', layer, offset, name }),
        removeLayerById: (id) => dispatch({ type: 'removeLayer', id }),
        showHint,
    });
    const startBatch = useCallback(() => {
        if (ctx.images.length > 1)
            setConfirmOpen(true);
        else
            panelRef.current?.startBatchProcessing();
    }, [ctx.images.length]);
    useImperativeHandle(ref, () => ({
        reset: () => ctx.resetWatermarkState(),
        exportCurrentImage: async () => {
            await panelRef.current?.exportCurrentImage();
        },
        startBatchProcessing: startBatch,
        // The library's relay and stash go through the processing panel.
        relayBatch: async (library, onProgress) => (panelRef.current ? panelRef.current.receiveBatch(library, onProgress) : 0),
        stashCurrentImage: async (req) => (panelRef.current ? panelRef.current.stashCurrentImage({ mode: req.mode, replaceId: req.replaceId ?? undefined }) : 'unsupported'),
    }), [ctx, startBatch]);
    const { recordStats, recordStart: onProcessingStart } = ctx;
    const onStats = useCallback((stats) => {
        recordStats(stats);
        onImagesProcessed?.(stats);
    }, [recordStats, onImagesProcessed]);
    const { setImages } = ctx;
    const onImageUpdate = useCallback((id, changes) => setImages((list) => list.map((i) => (i.id === id ? { ...i, ...changes } : i))), [setImages]);
    const onConfigChange = useCallback((change) => dispatch({ type: 'patchActiveLayer', change }), [dispatch]);
    const onLayerConfigChange = useCallback((id, change) => dispatch({ type: 'patchLayer', id, change }), [dispatch]);
    const onActiveLayerChange = useCallback((id) => dispatch({ type: 'selectLayer', id }), [dispatch]);
    // The panel reads the settings themselves: the provider's copy lags one effect behind a change.
    const panelRun = useMemo(() => optionsFromExport(settings, ctx.processingOptions), [settings, ctx.processingOptions]);
    const pickFolder = useCallback(async () => {
        try {
            const folder = await commands.selectOutputFolder();
            if (folder)
                update({ outputFolder: folder });
        }
        catch (err) {
            console.error('[WatermarkContainer] 选择导出文件夹失败', err);
        }
    }, [update]);
    const restoreDefaults = () => {
        forgetInfoCardMemory();
        dispatch({ type: 'resetLayers', config: defaultWatermarkConfig });
    };
    const layerPanel = (_jsx(WatermarkLayerPanel, { layers: layers, activeLayerId: activeLayerId, onSelect: onActiveLayerChange, onAdd: (layerType) => dispatch({ type: 'addLayer', layerType }), onDuplicate: () => duplicate(), onRemove: (id) => dispatch({ type: 'removeLayer', id }), onToggleVisible: (id) => dispatch({ type: 'toggleLayerVisible', id }), onReorder: (fromRow, toRow) => dispatch({ type: 'moveLayerRow', fromRow, toRow }), onApplyPreset: (stored) => dispatch({ type: 'replaceLayers', stored }) }));
    return (_jsxs("div", { ref: cardRef, className: "card watermark-card", children: [_jsxs("div", { className: "card-header", children: [_jsx("h2", { className: "card-title", children: "\u6C34\u5370\u8BBE\u7F6E\u4E0E\u9884\u89C8" }), _jsx("button", { type: "button", className: "wm-btn wm-btn-small", title: "\u6062\u590D\u6240\u6709\u6C34\u5370\u8BBE\u7F6E\u53C2\u6570\u4E3A\u521D\u59CB\u72B6\u6001", onClick: restoreDefaults, children: "\u6062\u590D\u9ED8\u8BA4" })] }), _jsxs("div", { className: "watermark-body", children: [_jsx("div", { ref: leftRef, className: "watermark-left", children: _jsx(PreviewPanel, { ref: previewRef, mode: "watermark", images: images, selectedImageId: selectedImageId, config: watermarkConfig, layers: layers, activeLayerId: activeLayerId, onActiveLayerChange: onActiveLayerChange, onLayerConfigChange: onLayerConfigChange, onConfigChange: onConfigChange, onDuplicateLayer: duplicate, onImageUpdate: onImageUpdate, layerPanel: layerPanel, layerCount: layers.length }) }), _jsx("div", { className: "watermark-right", children: _jsx(WatermarkConfigurator, { config: watermarkConfig, onConfigChange: onConfigChange, exportSettings: settings, onExportSettingsChange: update, onPickFolder: pickFolder, originalFormat: sourceFormatOf(selected?.path), baseImageSize: selected?.originalImage ? { width: selected.originalImage.naturalWidth, height: selected.originalImage.naturalHeight } : null, baseImageExif: selected?.exifDateTime, baseImageAltitude: selected?.exifAltitude, baseImageLatitude: selected?.exifLatitude, baseImageLongitude: selected?.exifLongitude, layerScopeId: activeLayerId }) })] }), _jsx("div", { hidden: true, children: _jsx(ProcessingPanel, { ref: panelRef, mode: "watermark", images: images, config: { config: watermarkConfig, layers }, selectedImageId: selectedImageId, processingOptions: panelRun.processingOptions, outputFolder: settings.outputFolder, onOutputFolderChange: (folder) => update({ outputFolder: folder }), fileNameMode: panelRun.fileNameMode, customSuffix: settings.customSuffix, renameBase: settings.renameBase, onImageUpdate: onImageUpdate, onStatsUpdate: onStats, onProcessingStart: onProcessingStart }) }), _jsx(HintToast, { hint: hint?.hint ?? null, left: hint?.left, top: hint?.top }), confirmOpen && (_jsx(BatchConfirmDialog, { title: "\u6279\u91CF\u6DFB\u52A0\u6C34\u5370", icon: _jsx(DuplicateIcon, { size: 28 }), ...batchConfirmText(images.length, layers, settings), onCancel: () => setConfirmOpen(false), onStart: () => {
                    setConfirmOpen(false);
                    panelRef.current?.startBatchProcessing();
                } }))] }));
}
