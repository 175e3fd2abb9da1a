import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { useCallback, useLayoutEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import { HintToast, confirmDialog, isNativeShell } from '../../common';
import { useRelay } from '../RelayProvider';
import { useLibraryImages, useSharedImageContext, useSharedImageLibrary, useSharedImageSelection, useSharedImageStore, } from '../SharedImageProvider';
import { useStash } from '../StashProvider';
import { STASH_HINTS, relayButtonLabel } from '../stripModel';
import { SharedImageThumbnail } from './SharedImageThumbnail';
import { useStripClipboard } from './strip/useStripClipboard';
import { useStripDrag } from './strip/useStripDrag';
import { useStripHint } from './strip/useStripHint';
import { useStripImport } from './strip/useStripImport';
import { useStripRelay } from './strip/useStripRelay';
import { useStripScroll } from './strip/useStripScroll';
import { useStripStash } from './strip/useStripStash';
import { useStripWindow } from './strip/useStripWindow';
import { markStart, measureSince } from '../timing';
import './library.css';
export const CLEAR_QUESTIONS = {
    relay: '确定要清空「接力库」吗？源图库的图片不受影响。',
    origin: '确定要清空「源图库」吗？接力库不受影响。此操作将影响所有功能模块。',
};
const RELAY_TOOLTIPS = {
    origin: '按当前设置把源图库这一批处理一遍，结果直接进接力库（不写磁盘）',
    relay: '按当前设置把接力库这批再处理一遍，结果替换库里的图（不写磁盘）。想留旧版请先「复制副本」',
};
export function SharedImageLibrary({ annotationMode = false, exifMode = false, annotationCountOf, exifCountOf }) {
    const renderBegan = markStart();
    const store = useSharedImageStore();
    const { removeImage, clearLibrary, duplicateImage, getImageById } = useSharedImageContext();
    const { selectedImageId, requestSelectImage } = useSharedImageSelection();
    const { currentLibrary, setCurrentLibrary } = useSharedImageLibrary();
    const originImages = useLibraryImages('origin');
    const relayImages = useLibraryImages('relay');
    const shown = currentLibrary === 'relay' ? relayImages : originImages;
    const relay = useRelay();
    const stash = useStash();
    const native = isNativeShell();
    const rootRef = useRef(null);
    const rowRef = useRef(null);
    const cellRef = useRef(null);
    const bubbleRef = useRef(null);
    const fileInputRef = useRef(null);
    const { hint, showHint } = useStripHint(cellRef);
    const { pickImages, pickFolder, onFileInput } = useStripImport(store, native, fileInputRef);
    const clearShown = useCallback(async () => {
        if (shown.length === 0)
            return;
        const ok = await confirmDialog(CLEAR_QUESTIONS[currentLibrary], { title: 'Velmora', kind: 'warning' });
        if (ok)
            clearLibrary(currentLibrary);
    }, [shown.length, currentLibrary, clearLibrary]);
    const duplicate = useCallback((id, anchor) => {
        const copy = duplicateImage(id);
        showHint(copy ? '已复制一份' : '这张图暂时无法复制（缺少原始数据）', anchor);
    }, [duplicateImage, showHint]);
    // Stable, so that a thumbnail whose image did not change is not drawn
    // again: an import fills hundreds of them, a few every 50 ms.
    const selectImage = useCallback((id) => void requestSelectImage(id), [requestSelectImage]);
    const { relayState, relayRunning, relayProgress, lastRelayCount, runStripRelay } = useStripRelay(relay, currentLibrary, showHint);
    const relayButton = (library, count, className, tooltip) => (_jsx("button", { type: "button", className: `${className}${relayState === 'done' ? ' done' : ''}`, title: tooltip, disabled: relayRunning || relayState === 'done', onClick: (e) => void runStripRelay(library, e.currentTarget), children: relayButtonLabel(relayState, relayRunning, relayProgress, count, lastRelayCount) }));
    const { bubble, runStash, onStashCell } = useStripStash({ stash, selectedImageId, getImageById, cellRef, bubbleRef, showHint });
    const pointer = useStripClipboard(rootRef, selectedImageId, duplicate, showHint);
    const { drag, arrowOver, zoneHandlers, arrowDrag } = useStripDrag(store, duplicate);
    const { arrows, scrollByArrow } = useStripScroll(rowRef, shown.length, currentLibrary);
    const drawn = useStripWindow(rowRef, shown.length, currentLibrary, arrows.left);
    useLayoutEffect(() => measureSince('strip:render', renderBegan));
    // ---- layout ----------------------------------------------------------------------
    const shownSlot = relay.slots[currentLibrary];
    const originSlot = relay.slots.origin;
    const mask = drag ? _jsx(DropMask, { kind: drag.kind, side: drag.side }) : null;
    let body;
    if (shown.length === 0 && currentLibrary === 'origin') {
        body = (_jsxs("div", { className: "library-drop-zone", role: "button", tabIndex: 0, onClick: () => void pickImages(), ...zoneHandlers, children: [_jsx("div", { className: "library-drop-title", children: "\u70B9\u51FB\u9009\u62E9\u6216\u62D6\u62FD\u56FE\u7247\u5230\u6B64\u5904" }), _jsx("div", { className: "library-drop-sub", children: "\u6DFB\u52A0\u4E00\u6B21\uFF0C\u6240\u6709\u529F\u80FD\u6A21\u5757\u5171\u7528" }), _jsx("div", { className: "library-drop-warning", children: "\u62D6\u62FD\u8FDB\u6765\u7684\u56FE\u6CA1\u6709\u539F\u59CB\u8DEF\u5F84\uFF0C\u9700\u8981\u300C\u8986\u76D6\u539F\u56FE\u300D\u8BF7\u70B9\u4E0A\u65B9\u6309\u94AE\u9009\u62E9" }), mask] }));
    }
    else if (shown.length === 0) {
        body = (_jsxs("div", { className: "library-relay-empty", children: [_jsx("div", { className: "library-drop-title", children: "\u63A5\u529B\u5E93\u8FD8\u7A7A\u7740" }), _jsx("div", { className: "library-drop-sub", children: originSlot.canRelay ? '有可处理的内容，点一下就能按当前设置处理进来' : '批量接力的结果会进这里' }), _jsx("div", { className: "library-drop-sub", children: "\u5728\u4EFB\u610F\u529F\u80FD\u9875\u8C03\u597D\u6548\u679C \u2192 \u70B9\u300C\u6279\u91CF\u63A5\u529B\u300D\uFF1A\u6309\u5F53\u524D\u8BBE\u7F6E\u5904\u7406\u4E00\u904D\uFF0C\u7ED3\u679C\u76F4\u63A5\u8FDB\u5E93\uFF08\u4E0D\u5199\u78C1\u76D8\uFF09" }), originSlot.canRelay ? relayButton('origin', originSlot.count, 'relay-batch-button', RELAY_TOOLTIPS.origin) : null] }));
    }
    else {
        body = (_jsxs("div", { className: "library-row-wrap", children: [arrows.left ? (_jsx("button", { type: "button", className: `library-arrow left${arrowOver === 'left' ? ' drop' : ''}`, "aria-label": "\u5411\u5DE6\u6EDA\u52A8\uFF1B\u628A\u56FE\u7247\u62D6\u5230\u8FD9\u91CC\u53EF\u590D\u5236\u4E00\u4EFD", title: "\u62D6\u56FE\u7247\u5230\u8FD9\u91CC\uFF1A\u590D\u5236\u4E00\u4EFD", onClick: () => scrollByArrow(-1), ...arrowDrag('left'), children: "\u2039" })) : null, _jsxs("div", { ref: rowRef, className: "library-row", style: { paddingLeft: arrows.left ? 28 : undefined, paddingRight: arrows.right ? 28 : undefined }, ...zoneHandlers, children: [currentLibrary === 'origin' ? (_jsx("button", { ref: cellRef, type: "button", className: `library-stash-cell${stash.canStash ? '' : ' disabled'}`, title: stash.canStash ? '把当前功能页调好的效果单张接力进源图库；切到别的功能页可直接选中它继续修改' : (stash.stashDisabledHint ?? STASH_HINTS.unsupported), onClick: onStashCell, children: "\u5355\u5F20\u63A5\u529B" })) : null, drawn.before > 0 ? _jsx("div", { className: "library-row-spacer", style: { width: drawn.before }, "aria-hidden": "true" }) : null, shown.slice(drawn.start, drawn.end).map((image) => (_jsx(SharedImageThumbnail, { image: image, isSelected: image.id === selectedImageId, onSelect: selectImage, onRemove: removeImage, onDuplicate: duplicate, showAnnotations: annotationMode, showExif: exifMode, annotationCount: annotationMode ? (annotationCountOf?.(image.id) ?? 0) : 0, exifCount: exifMode ? (exifCountOf?.(image.id) ?? 0) : 0 }, image.id))), drawn.after > 0 ? _jsx("div", { className: "library-row-spacer", style: { width: drawn.after }, "aria-hidden": "true" }) : null] }), mask, arrows.right ? (_jsx("button", { type: "button", className: `library-arrow right${arrowOver === 'right' ? ' drop' : ''}`, "aria-label": "\u5411\u53F3\u6EDA\u52A8\uFF1B\u628A\u56FE\u7247\u62D6\u5230\u8FD9\u91CC\u53EF\u590D\u5236\u4E00\u4EFD", title: "\u62D6\u56FE\u7247\u5230\u8FD9\u91CC\uFF1A\u590D\u5236\u4E00\u4EFD", onClick: () => scrollByArrow(1), ...arrowDrag('right'), children: "\u203A" })) : null] }));
    }
    return (_jsxs("section", { ref: rootRef, className: "shared-library", "aria-label": "\u56FE\u7247\u5E93", onMouseEnter: pointer.onMouseEnter, onMouseLeave: pointer.onMouseLeave, children: [_jsxs("div", { className: "shared-library-header", children: [_jsxs("div", { className: "library-tabs", role: "tablist", children: [_jsx(LibraryTab, { label: "\u6E90\u56FE\u5E93", count: originImages.length, active: currentLibrary === 'origin', onClick: () => setCurrentLibrary('origin') }), _jsx(LibraryTab, { label: "\u63A5\u529B\u5E93", count: relayImages.length, active: currentLibrary === 'relay', dot: originSlot.canRelay && relayState === 'ready', onClick: () => setCurrentLibrary('relay') })] }), shownSlot.canRelay ? relayButton(currentLibrary, shownSlot.count, 'relay-batch-button header', RELAY_TOOLTIPS[currentLibrary]) : null, _jsxs("div", { className: "library-actions", children: [currentLibrary === 'origin' ? (_jsxs(_Fragment, { children: [_jsx("button", { type: "button", className: "library-action", onClick: () => void pickImages(), children: "\u9009\u62E9\u56FE\u7247" }), native ? (_jsx("button", { type: "button", className: "library-action", onClick: () => void pickFolder(), children: "\u9009\u62E9\u6587\u4EF6\u5939" })) : null] })) : null, shown.length > 0 ? (_jsx("button", { type: "button", className: "library-action danger", onClick: () => void clearShown(), children: currentLibrary === 'origin' ? '清空' : '清空接力库' })) : null] })] }), _jsx("div", { className: "shared-library-body", children: body }), _jsx("input", { ref: fileInputRef, type: "file", multiple: true, accept: "image/*", style: { display: 'none' }, onChange: (e) => onFileInput(e.currentTarget) }), _jsx(HintToast, { hint: hint?.hint ?? null, left: hint?.left ?? null, top: hint?.top ?? null }), bubble
                ? createPortal(_jsxs("div", { ref: bubbleRef, className: "library-stash-bubble", style: { left: bubble.left, bottom: bubble.bottom }, children: [_jsxs("button", { type: "button", onClick: () => void runStash('replace', bubble.replaceId), children: [_jsx("span", { className: "bubble-main", children: "\u66F4\u65B0\u8FD9\u5F20\u63A5\u529B" }), _jsx("span", { className: "bubble-sub", children: "\u8986\u76D6\u4E0A\u4E00\u7248" })] }), _jsxs("button", { type: "button", onClick: () => void runStash('new'), children: [_jsx("span", { className: "bubble-main", children: "\u53E6\u5B58\u4E3A\u65B0\u56FE" }), _jsx("span", { className: "bubble-sub", children: "\u4FDD\u7559\u65E7\u7248" })] })] }), document.body)
                : null] }));
}
function LibraryTab({ label, count, active, dot, onClick }) {
    return (_jsxs("button", { type: "button", role: "tab", "aria-selected": active, className: `library-tab${active ? ' active' : ''}`, onClick: onClick, children: [_jsx("span", { className: "library-tab-label", children: label }), count > 0 ? _jsx("span", { className: "library-tab-count", children: count }) : null, dot ? _jsx("span", { className: "library-tab-dot", role: "img", "aria-label": "\u6709\u5185\u5BB9\u5F85\u63A5\u529B" }) : null] }));
}
function DropMask({ kind, side }) {
    if (kind === 'copy') {
        return (_jsxs("div", { className: "library-drop-mask halves", "aria-hidden": "true", children: [_jsx("div", { className: `mask-half left${side === 'left' ? ' lit' : ''}`, children: "\u677E\u5F00\u5373\u53EF\u590D\u5236\u4E00\u4EFD" }), _jsx("div", { className: `mask-half right${side === 'right' ? ' lit' : ''}`, children: "\u677E\u5F00\u5373\u53D6\u6D88\u590D\u5236" })] }));
    }
    return (_jsx("div", { className: "library-drop-mask", "aria-hidden": "true", children: kind === 'import' ? '松开即可导入图片' : '松开即可放入图库' }));
}
