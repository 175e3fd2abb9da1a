import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The canvas as the user sees it: background, cells with their images (or
// the split blocks), floating images and the guide overlays.
import { useRef, useState } from 'react';
import { useCollageContext } from '../CollageProvider';
import { insetCell } from '../model/geometry';
import { isSplit, splitImage } from '../model/state';
import { cssGradient } from '../render';
import { PreviewPicture } from './PreviewPicture';
import { SplitEditor } from './SplitEditor';
function shape(radius, circle) {
    return circle ? { borderRadius: '50%' } : { borderRadius: radius };
}
export function CollageStage({ editing, stageRef, handMode, spaceHeld, onImageDrag }) {
    const { state, templateCells } = useCollageContext();
    const [dragOver, setDragOver] = useState(false);
    const pressed = useRef(null);
    const { width, height } = state.canvasSize;
    const zoom = state.scaleRatio;
    const split = isSplit(state);
    const bg = state.bgMode === 'gradient' ? { background: cssGradient(state) } : state.bgMode === 'solid' ? { background: state.bgColor } : { background: 'transparent' };
    const buttonScale = { transform: `scale(${1 / zoom})` };
    const pointIn = (e) => {
        const box = stageRef.current.getBoundingClientRect();
        return { x: (e.clientX - box.left) / zoom, y: (e.clientY - box.top) / zoom };
    };
    const dragStart = (img) => (e) => {
        if (handMode || spaceHeld) {
            e.preventDefault();
            return;
        }
        const text = JSON.stringify({ canvasImageId: img.id, sourceCellId: img.cellId });
        e.dataTransfer.setData('application/json', text);
        e.dataTransfer.setData('text/plain', text);
        e.dataTransfer.effectAllowed = 'move';
        onImageDrag?.(img, e);
    };
    const originalOf = (img) => (img.originalWidth > 1 && img.originalHeight > 1 ? { width: img.originalWidth, height: img.originalHeight } : null);
    const imageEl = (img, style) => (_jsx(PreviewPicture, { url: img.url, original: originalOf(img), shown: img, zoom: zoom, role: "img", "aria-label": img.name, draggable: !handMode && !spaceHeld, className: `collage-image${state.selectedImageId === img.id ? ' selected' : ''}`, "data-image-id": img.id, style: { position: 'absolute', opacity: img.opacity, transform: `rotate(${img.rotation}deg)`, ...style }, onDragStart: dragStart(img), onMouseDown: (e) => {
            e.stopPropagation();
            pressed.current = img.id;
        }, onMouseUp: () => {
            if (pressed.current === img.id && !handMode)
                editing.select(img.id);
            pressed.current = null;
        } }, img.id));
    const splitImg = splitImage(state);
    return (_jsxs("div", { ref: stageRef, className: "collage-stage", "data-testid": "collage-stage", style: { width, height, ...(split ? {} : bg) }, onDragOver: (e) => e.preventDefault(), onDrop: (e) => (split ? void editing.handleSplitCellDrop(e, false) : editing.onCanvasDrop(e, pointIn(e), templateCells)), onMouseDown: () => editing.clearSelection(), children: [state.bgMode === 'image' && state.bgImageUrl && !split ? (_jsx(PreviewPicture, { className: "collage-bg-image", url: state.bgImageUrl, original: null, shown: state.canvasSize, zoom: zoom, style: { opacity: state.bgImageOpacity / 100 } })) : null, split && !splitImg ? (_jsx("div", { className: `collage-split-drop${dragOver ? ' drag-over' : ''}`, style: shape(state.cellBorderRadius, state.isCircleMode), onDragEnter: () => setDragOver(true), onDragLeave: () => setDragOver(false), onDrop: (e) => {
                    setDragOver(false);
                    void editing.handleSplitCellDrop(e);
                }, children: _jsx("span", { style: buttonScale, children: "\u62D6\u5165\u4E00\u5F20\u56FE\u7247\uFF08\u62C6\u56FE\u53EA\u9700\u4E00\u5F20\uFF09" }) })) : null, split && splitImg
                ? templateCells.map((cell) => {
                    const inner = insetCell(cell, templateCells, state.gap, state.includeSurroundingGap);
                    const whole = state.bgSplitScope === 'whole';
                    const blockBg = state.bgMode === 'none'
                        ? {}
                        : whole
                            ? { ...bg, backgroundSize: `${width}px ${height}px`, backgroundPosition: `${-cell.x}px ${-cell.y}px` }
                            : bg;
                    return (_jsx("div", { className: "collage-split-block", "data-cell-id": cell.id, style: { left: cell.x, top: cell.y, width: cell.width, height: cell.height, ...blockBg }, children: _jsx("div", { className: "collage-split-inner", style: { left: inner.x - cell.x, top: inner.y - cell.y, width: inner.width, height: inner.height, ...shape(Math.min(state.cellBorderRadius, Math.min(inner.width, inner.height) / 2), state.isCircleMode) }, children: _jsx(PreviewPicture, { className: "collage-split-picture", url: splitImg.url, original: originalOf(splitImg), shown: state.canvasSize, zoom: zoom, part: { x: inner.x / width, y: inner.y / height, width: inner.width / width, height: inner.height / height }, style: { position: 'absolute', left: 0, top: 0, width: inner.width, height: inner.height } }) }) }, cell.id));
                })
                : null, split && splitImg ? (_jsx("button", { type: "button", className: "collage-remove", title: "\u5220\u9664\u56FE\u7247", style: { right: 0, top: 0, ...buttonScale, transformOrigin: 'top right' }, onClick: () => editing.remove(splitImg.id), children: "\u00D7" })) : null, !split
                ? templateCells.map((cell) => {
                    const inCell = state.images.filter((i) => i.cellId === cell.id).sort((a, b) => a.zIndex - b.zIndex);
                    return (_jsxs("div", { className: "collage-cell", "data-cell-id": cell.id, style: { left: cell.x, top: cell.y, width: cell.width, height: cell.height, ...shape(state.cellBorderRadius, state.isCircleMode) }, onDragOver: (e) => e.preventDefault(), onDrop: (e) => editing.onCellDrop(e, cell.id), onMouseDown: (e) => {
                            e.stopPropagation();
                            if (inCell[0] && !handMode)
                                editing.select(inCell[0].id);
                        }, children: [inCell.map((img) => imageEl(img, { left: img.x, top: img.y, width: img.width, height: img.height })), inCell[0] ? (_jsx("button", { type: "button", className: "collage-remove", title: "\u5220\u9664\u56FE\u7247", style: state.cellBorderRadius > 0 ? { left: '50%', top: 0, transform: `translateX(-50%) scale(${1 / zoom})` } : { right: 0, top: 0, ...buttonScale, transformOrigin: 'top right' }, onMouseDown: (e) => e.stopPropagation(), onClick: () => inCell.forEach((i) => editing.remove(i.id)), children: "\u00D7" })) : null] }, cell.id));
                })
                : null, !split
                ? state.images
                    .filter((i) => !i.cellId)
                    .sort((a, b) => a.zIndex - b.zIndex)
                    .map((img) => (_jsxs("div", { className: "collage-floating", style: { left: img.x, top: img.y, width: img.width, height: img.height, zIndex: img.zIndex }, children: [imageEl(img, { left: 0, top: 0, width: '100%', height: '100%', borderRadius: state.cellBorderRadius }), _jsx("button", { type: "button", className: "collage-remove", title: "\u5220\u9664\u56FE\u7247", style: { right: 0, top: 0, ...buttonScale, transformOrigin: 'top right' }, onClick: () => editing.remove(img.id), children: "\u00D7" })] }, img.id)))
                : null, _jsx(SplitEditor, { handMode: handMode, spaceHeld: spaceHeld, stageRef: stageRef })] }));
}
