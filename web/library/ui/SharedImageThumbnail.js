import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { memo, useEffect, useState } from 'react';
import { thumbnailFor } from '../thumbnails';
export const THUMB_DRAG_TYPE = 'application/json';
/** "副本" for the first copy, "副本<n>" after it. */
export function copyLabel(copyIndex) {
    if (typeof copyIndex !== 'number' || copyIndex < 1)
        return null;
    return copyIndex === 1 ? '副本' : `副本${copyIndex}`;
}
export function badgeText(image) {
    return [image.stashed ? '接力' : null, copyLabel(image.copyIndex)].filter(Boolean).join('·');
}
export function thumbnailTooltip(image, isSelected) {
    const lines = [image.name];
    if (image.width > 0)
        lines.push(`${image.width}×${image.height}`);
    lines.push(isSelected ? '✓ 已选中' : '点击选中');
    lines.push('拖拽到拼图格子中使用', '拖回图库内：左半 = 复制一份，右半 = 取消', '拖到左右箭头 = 复制一份');
    return lines.join('\n');
}
/**
 * The small picture to show for an image: its thumbnail once made, the full
 * image when no thumbnail could be made, nothing while it is still loading.
 */
function useThumbnailSource(image) {
    const { objectUrl, sourceBlob } = image;
    const [source, setSource] = useState(null);
    useEffect(() => {
        if (!objectUrl)
            return;
        let live = true;
        void thumbnailFor(objectUrl, sourceBlob).then((url) => {
            if (live)
                setSource({ for: objectUrl, url: url ?? objectUrl });
        });
        return () => {
            live = false;
        };
    }, [objectUrl, sourceBlob]);
    return source && source.for === objectUrl ? source.url : null;
}
/** Drawn again only when its own image or its props change (see the strip's stable callbacks). */
export const SharedImageThumbnail = memo(function SharedImageThumbnail({ image, isSelected, onSelect, onRemove, onDuplicate, showAnnotations = false, showExif = false, annotationCount = 0, exifCount = 0, }) {
    const src = useThumbnailSource(image);
    const [state, setState] = useState({ for: null, loaded: false, failed: false });
    // Loaded and failed belong to one picture; a new object URL starts over.
    const current = state.for === src ? state : { for: src, loaded: false, failed: false };
    const loaded = !!src && current.loaded;
    const failed = current.failed;
    const badge = badgeText(image);
    const badgeKind = image.stashed ? (image.copyIndex ? 'stashed-copy' : 'stash') : 'copy';
    const onDragStart = (e) => {
        if (!loaded) {
            e.preventDefault();
            return;
        }
        e.dataTransfer.setData(THUMB_DRAG_TYPE, JSON.stringify({ imageId: image.id }));
        e.dataTransfer.effectAllowed = 'copy';
    };
    return (_jsxs("div", { className: `shared-image-thumb${isSelected ? ' selected' : ''}${loaded ? ' loaded' : ''}`, "data-image-id": image.id, title: thumbnailTooltip(image, isSelected), draggable: loaded, onDragStart: onDragStart, onClick: () => onSelect(image.id), children: [src && !failed ? (_jsx("img", { className: "shared-image-thumb-img", src: src, alt: image.name, draggable: false, style: loaded ? undefined : { visibility: 'hidden' }, onLoad: () => setState({ for: src, loaded: true, failed: false }), onError: () => setState({ for: src, loaded: false, failed: true }) })) : null, !loaded ? (_jsx("div", { className: `shared-image-thumb-placeholder${failed ? ' failed' : ''}`, "aria-hidden": "true", children: failed ? '!' : _jsx(PlaceholderIcon, {}) })) : null, badge ? _jsx("span", { className: `shared-image-badge badge-${badgeKind}`, children: badge }) : null, showAnnotations && annotationCount > 0 ? _jsxs("span", { className: "shared-image-count", children: [annotationCount, "\u9879\u6279\u6CE8"] }) : null, showExif && exifCount > 0 ? _jsxs("span", { className: "shared-image-count", children: [exifCount, "\u9879EXIF"] }) : null, _jsx("button", { type: "button", className: "shared-image-remove", "aria-label": "\u5220\u9664\u56FE\u7247", onClick: (e) => {
                    e.stopPropagation();
                    onRemove(image.id);
                }, children: "\u00D7" }), loaded ? (_jsx("button", { type: "button", className: `shared-image-copy${badge.length > 2 ? ' centred' : ''}`, "aria-label": "\u590D\u5236\u4E00\u4EFD\u526F\u672C", title: "\u590D\u5236\u4E00\u4EFD\uFF0C\u63D2\u5728\u8FD9\u5F20\u65C1\u8FB9", onClick: (e) => {
                    e.stopPropagation();
                    onDuplicate(image.id, e.currentTarget);
                }, children: _jsx(CopyIcon, {}) })) : null] }));
});
function PlaceholderIcon() {
    return (_jsxs("svg", { width: "20", height: "20", viewBox: "0 0 24 24", fill: "none", stroke: "currentColor", strokeWidth: "1.6", children: [_jsx("rect", { x: "3", y: "4", width: "18", height: "16", rx: "2" }), _jsx("circle", { cx: "9", cy: "10", r: "2" }), _jsx("path", { d: "M21 17l-5-5-8 8" })] }));
}
function CopyIcon() {
    return (_jsxs("svg", { width: "12", height: "12", viewBox: "0 0 24 24", fill: "none", stroke: "currentColor", strokeWidth: "2", children: [_jsx("rect", { x: "8", y: "8", width: "13", height: "13", rx: "2" }), _jsx("path", { d: "M16 8V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v9a2 2 0 0 0 2 2h3" })] }));
}
