import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The collage page: template menu, canvas view, toolbar and sidebar, and the
// handle the shell drives ({reset, handleDownload}).
import { forwardRef, useCallback, useEffect, useImperativeHandle, useLayoutEffect, useRef, useState } from 'react';
import { CanvasEmptyState, confirmDialog, useWheelSlider } from '../common';
import { commands, exposeForAutomation } from '../framework';
import { RESET_EVENT, useRelay, useSharedImageContext, useSharedImageStore } from '../library';
import { useCollageContext } from './CollageProvider';
import { defaultExportDeps, handleDownloadFor } from './exporter';
import { applyAspectToSize, sizeFromTypedSide } from './model/canvasSize';
import { pushRecentTemplate, recentTemplatesRecord, savedSizesRecord } from './model/records';
import { applyTemplateState, isSplit, setGridRatios } from './model/state';
import { syncPictureSources } from './pictureSources';
import { templateById } from './model/templates';
import { CanvasSettingsPanel } from './ui/CanvasSettingsPanel';
import { CollageStage } from './ui/CollageStage';
import { CollageToolbar } from './ui/CollageToolbar';
import { DragGhost, useDragGhost } from './ui/DragGhost';
import { TemplateMenu } from './ui/TemplateMenu';
import { useCanvasView } from './ui/useCanvasView';
import { revokeLater, useCollageEditing } from './ui/useCollageEditing';
import './collage.css';
export const CollageContainer = forwardRef(function CollageContainer(_props, ref) {
    const { state, update, current, templateCells, resetCollageState } = useCollageContext();
    const editing = useCollageEditing();
    const pageRef = useRef(null);
    // Every range slider of the sidebar steps with the wheel, as on the other pages.
    useWheelSlider(pageRef);
    const viewportRef = useRef(null);
    const stageRef = useRef(null);
    const setZoom = useCallback((z) => update((s) => ({ ...s, scaleRatio: z })), [update]);
    const view = useCanvasView(viewportRef, state.canvasSize, state.scaleRatio, setZoom);
    const [recent, setRecent] = useState(() => recentTemplatesRecord.load());
    const [savedSizes, setSavedSizes] = useState(() => savedSizesRecord.load());
    const [selectedSaved, setSelectedSaved] = useState(null);
    const library = useSharedImageContext();
    const { runRelay } = useRelay();
    const store = useSharedImageStore();
    const drag = useDragGhost();
    // Before any preview asks for its file (layout effects run ahead of the previews' own).
    useLayoutEffect(() => syncPictureSources(library.images, state.bgImageUrl ? [state.bgImageUrl] : []), [library.images, state.bgImageUrl]);
    useEffect(() => {
        const onReset = () => {
            setRecent([]);
            setSavedSizes([]);
            setSelectedSaved(null);
        };
        window.addEventListener(RESET_EVENT, onReset);
        return () => window.removeEventListener(RESET_EVENT, onReset);
    }, []);
    const applyTemplate = (t) => {
        const next = pushRecentTemplate(recent, t.id);
        setRecent(next);
        recentTemplatesRecord.save(next);
        revokeLater(current().images);
        update((s) => applyTemplateState(s, t.id));
    };
    const fitSoon = () => requestAnimationFrame(() => view.zoomFit());
    const reset = () => {
        revokeLater(current().images);
        resetCollageState();
        drag.clear();
    };
    const handleDownload = useCallback(async () => {
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return handleDownloadFor(current(), defaultExportDeps(store.getImageById));
    }, [current, store]);
    useImperativeHandle(ref, () => ({ reset, handleDownload }));
    // End-to-end tests export the way the processing sidebar will.
    useEffect(() => exposeForAutomation('collage', {
        handleDownload,
        state: current,
        setFolder: (outputFolder) => update((s) => ({ ...s, outputFolder })),
        relay: async () => {
            await runRelay('origin', () => undefined);
            return store.getSnapshot().images.filter((i) => i.library === 'relay').map((i) => i.name);
        },
    }), [handleDownload, current, update, runRelay, store]);
    const applySize = (size) => update((s) => ({ ...s, canvasSize: size }));
    const sidebar = {
        applyTemplateId: (id) => {
            const t = templateById(id);
            if (t)
                applyTemplate(t);
        },
        applyAspectRatio: (aspect) => update((s) => ({ ...s, canvasAspectRatio: aspect, isProportionalScaling: aspect !== 'free', canvasSize: applyAspectToSize(s.canvasSize, aspect) })),
        handleSizeChange: (side, v) => {
            setSelectedSaved(null);
            applySize(sizeFromTypedSide(side, v, current().canvasAspectRatio, current().canvasSize));
            fitSoon();
        },
        savedSizes,
        selectedSaved,
        saveCurrentCanvasSize: () => {
            const { width, height } = current().canvasSize;
            const next = savedSizes.some((s) => s.width === width && s.height === height) ? savedSizes : [...savedSizes, { width, height }];
            setSavedSizes(next);
            savedSizesRecord.save(next);
            setSelectedSaved(`${width}x${height}`);
        },
        applySavedCanvasSize: (size) => {
            update((s) => ({ ...s, canvasSize: size, canvasAspectRatio: 'free', isProportionalScaling: false }));
            setSelectedSaved(`${size.width}x${size.height}`);
            fitSoon();
        },
        removeSavedCanvasSize: (size) => {
            const next = savedSizes.filter((s) => s.width !== size.width || s.height !== size.height);
            setSavedSizes(next);
            savedSizesRecord.save(next);
            if (selectedSaved === `${size.width}x${size.height}`)
                setSelectedSaved(null);
        },
        handlePickCollageFolder: () => {
            void commands.selectOutputFolder().then((folder) => folder && update((s) => ({ ...s, outputFolder: folder })));
        },
        reset: () => update((s) => {
            let next = s;
            if (s.currentTemplate === 'free' || s.currentTemplate === 'split-free')
                next = setGridRatios(next, 2, 2, null);
            if (s.currentTemplate === 'split-free')
                return { ...next, cellBorderRadius: 0, isCircleMode: false };
            return { ...next, bgColor: '#FFFFFF', gap: 0, includeSurroundingGap: false, cellBorderRadius: 0, isCircleMode: false, canvasAspectRatio: '1:1', isProportionalScaling: true, canvasSize: { width: 900, height: 900 }, showGuideLines: true };
        }),
    };
    const clearCanvas = async () => {
        const ok = await confirmDialog('确定要清空画布吗？画布内的图片会被移除，但素材库里的图片不会受影响。', { title: '清空画布', kind: 'warning' });
        if (!ok)
            return;
        revokeLater(current().images);
        update((s) => ({ ...s, images: [], selectedImageId: null, ...(isSplit(s) ? { canvasSize: { width: 900, height: 900 } } : {}) }));
    };
    const empty = state.images.length === 0 && templateCells.length === 0;
    return (_jsxs("div", { ref: pageRef, className: "collage-container", children: [_jsxs("div", { className: "collage-main", children: [_jsxs("div", { className: "collage-header", children: [_jsx(TemplateMenu, { current: state.currentTemplate, recent: recent, onChoose: applyTemplate }), _jsx("button", { type: "button", title: "\u6E05\u7A7A\u753B\u5E03\u5185\u7684\u56FE\u7247\uFF08\u7D20\u6750\u5E93\u4E0D\u53D7\u5F71\u54CD\uFF09", disabled: state.images.length === 0, onClick: () => void clearCanvas(), children: "\u6E05\u7A7A\u753B\u5E03" }), _jsx("button", { type: "button", title: "\u6E05\u7A7A\u753B\u5E03\u5185\u5BB9\uFF0C\u5E76\u6062\u590D\u6240\u6709\u62FC\u56FE\u8BBE\u7F6E\u4E3A\u521D\u59CB\u72B6\u6001", disabled: state.images.length === 0 && library.images.length === 0 && !state.currentTemplate, onClick: reset, children: "\u6062\u590D\u9ED8\u8BA4" })] }), state.currentTemplate ? _jsx(CollageToolbar, { ...view }) : null, _jsx("div", { ref: viewportRef, className: `collage-viewport vq-preview-surface${view.panning ? ' panning' : ''}`, onWheel: (e) => (state.images.length > 0 || templateCells.length > 0) && view.onWheel(e.deltaY), onMouseDown: (e) => {
                            if (e.button === 0 && (view.panning || e.target === e.currentTarget))
                                view.startPan(e);
                        }, onMouseDownCapture: (e) => {
                            if (view.panning) {
                                e.stopPropagation();
                                view.startPan(e);
                            }
                        }, onDragOver: (e) => e.preventDefault(), onDrop: (e) => e.preventDefault(), children: empty ? (_jsx(CanvasEmptyState, { title: "\u8BF7\u5148\u5728\u9876\u90E8\u9009\u62E9\u4E00\u4E2A\u9884\u8BBE\u6A21\u677F", subtitle: "\u9009\u597D\u6A21\u677F\u540E\uFF0C\u5C06\u300C\u6E90\u56FE\u5E93\u300D\u4E2D\u7684\u56FE\u7247\u62D6\u5165\u683C\u5B50\u5373\u53EF", hints: ['自由拼图：最多 10 × 10 布局', '自由分图：最多 10 × 10 布局'] })) : (_jsx("div", { className: "collage-stage-holder", style: { transform: `translate(-50%, -50%) translate(${view.pan.x}px, ${view.pan.y}px) scale(${state.scaleRatio})` }, children: _jsx(CollageStage, { editing: editing, stageRef: stageRef, handMode: view.handMode, spaceHeld: view.spaceHeld, onImageDrag: drag.begin }) })) })] }), _jsx(CanvasSettingsPanel, { ...sidebar }), _jsx(DragGhost, { ghost: drag.ghost })] }));
});
