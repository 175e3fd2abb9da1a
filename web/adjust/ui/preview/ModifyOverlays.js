import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The adjustment page's overlays on the preview: the crop frame (fixed or
// free), the border preview and the perspective corner handles.
import { useEffect, useRef } from 'react';
import { identityCorners } from '../../engine';
import { PerspectiveOverlay } from '../PerspectiveOverlay';
import { gradientToCss } from '../../../imaging/fills';
import { borderPixels, dragCropRegion, fixedCropFrame, offsetForPosition } from './modifyMath';
import { handleScale } from '../../../watermark/ui/previewMath';
const EDGES_ALL = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
const EDGES_CIRCLE = ['n', 'e', 's', 'w'];
function inTextEntry(t) {
    return t instanceof HTMLElement && (t.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(t.tagName));
}
function dragOnPointer(e, zoom, onDelta) {
    e.stopPropagation();
    e.preventDefault();
    const el = e.currentTarget;
    el.setPointerCapture?.(e.pointerId);
    const start = { x: e.clientX, y: e.clientY };
    const z = zoom / 100;
    const move = (ev) => onDelta((ev.clientX - start.x) / z, (ev.clientY - start.y) / z);
    const up = () => {
        el.removeEventListener('pointermove', move);
        el.removeEventListener('pointerup', up);
    };
    el.addEventListener('pointermove', move);
    el.addEventListener('pointerup', up);
}
export function ModifyOverlays({ config, geometry, zoom, source, perspectiveMode, spaceHeld, onConfigChange }) {
    const { picture } = geometry;
    const latest = useRef({ config, onConfigChange });
    latest.current = { config, onConfigChange };
    let frame = null;
    let fixed = null;
    if (config.mode === 'freeCrop') {
        const r = config.cropRegion ?? { x: 0, y: 0, w: 1, h: 1 };
        frame = { x: r.x * picture.width, y: r.y * picture.height, width: r.w * picture.width, height: r.h * picture.height };
    }
    else if (config.mode === 'crop' && !config.preserveAspectRatio) {
        fixed = fixedCropFrame(picture, { width: config.width ?? 1000, height: config.height ?? 1000 }, config.xOffset, config.yOffset);
        frame = fixed;
    }
    // Arrow keys move the crop frame by a pixel (ten with Shift).
    useEffect(() => {
        if (!frame)
            return undefined;
        const onKey = (e) => {
            if (!['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'].includes(e.key) || inTextEntry(e.target))
                return;
            e.preventDefault();
            const px = e.shiftKey ? 10 : 1;
            const dx = e.key === 'ArrowLeft' ? -px : e.key === 'ArrowRight' ? px : 0;
            const dy = e.key === 'ArrowUp' ? -px : e.key === 'ArrowDown' ? px : 0;
            const c = latest.current.config;
            if (c.mode === 'freeCrop') {
                const r = c.cropRegion ?? { x: 0, y: 0, w: 1, h: 1 };
                latest.current.onConfigChange({ cropRegion: dragCropRegion(r, 'move', dx / picture.width, dy / picture.height, 0, 0) });
            }
            else {
                const f = fixedCropFrame(picture, { width: c.width ?? 1000, height: c.height ?? 1000 }, c.xOffset, c.yOffset);
                latest.current.onConfigChange({ xOffset: offsetForPosition(f.x + dx, f.travelX, c.xOffset), yOffset: offsetForPosition(f.y + dy, f.travelY, c.yOffset) });
            }
        };
        document.addEventListener('keydown', onKey);
        return () => document.removeEventListener('keydown', onKey);
        // The arrow keys act on the latest settings through a ref; the listener only follows whether a frame is shown and the picture size.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [frame !== null, picture.width, picture.height]);
    if (perspectiveMode) {
        return (_jsx(PerspectiveOverlay, { left: geometry.offset.x, top: geometry.offset.y, width: picture.width, height: picture.height, scale: zoom / 100, srcWidth: geometry.rotated.width, srcHeight: geometry.rotated.height, corners: config.perspectiveCorners ?? identityCorners, spaceHeld: spaceHeld, onChange: (perspectiveCorners) => onConfigChange({ perspectiveCorners }) }));
    }
    const frameBox = frame ?? { x: 0, y: 0, width: picture.width, height: picture.height };
    const fitScale = fixed ? frameBox.width / (config.width || 1000) : 1;
    const shorter = Math.min(frameBox.width, frameBox.height);
    const radius = config.circleMode
        ? '50%'
        : `${Math.round(config.borderRadiusUnit === '%' ? (shorter * config.borderRadiusPercent) / 100 : config.borderRadius * fitScale)}px`;
    const bw = config.borderEnabled ? (config.borderWidthUnit === '%' ? (shorter * (config.borderWidthPercent ?? 0)) / 100 : borderPixels(config, picture) * fitScale) : 0;
    // Older stored borders are a plain colour text.
    const fill = typeof config.borderColor === 'string' ? { type: 'solid', color: config.borderColor } : config.borderColor;
    const borderStyle = bw > 0
        ? fill.type === 'gradient'
            ? {
                border: `${bw}px solid transparent`,
                background: `${gradientToCss(fill.gradType, fill.angle, fill.stops)} border-box`,
                WebkitMask: 'linear-gradient(#000 0 0) padding-box, linear-gradient(#000 0 0)',
                WebkitMaskComposite: 'xor',
                maskComposite: 'exclude',
            }
            : { boxShadow: `inset 0 0 0 ${bw}px ${fill.type === 'solid' ? fill.color : '#000'}` }
        : {};
    const minW = 10 / source.width;
    const minH = 10 / source.height;
    const startFree = (e, edge) => {
        const start = latest.current.config.cropRegion ?? { x: 0, y: 0, w: 1, h: 1 };
        dragOnPointer(e, zoom, (dx, dy) => latest.current.onConfigChange({ cropRegion: dragCropRegion(start, edge, dx / picture.width, dy / picture.height, minW, minH) }));
    };
    const startFixed = (e) => {
        if (!fixed)
            return;
        const f0 = fixed;
        dragOnPointer(e, zoom, (dx, dy) => {
            const c = latest.current.config;
            latest.current.onConfigChange({ xOffset: offsetForPosition(f0.x + dx, f0.travelX, c.xOffset), yOffset: offsetForPosition(f0.y + dy, f0.travelY, c.yOffset) });
        });
    };
    return (_jsx("div", { className: "modify-overlays", style: { left: geometry.offset.x, top: geometry.offset.y, width: picture.width, height: picture.height }, children: frame ? (_jsxs("div", { className: "crop-frame", style: { left: frame.x, top: frame.y, width: frame.width, height: frame.height, borderRadius: radius, boxShadow: '0 0 0 100000px rgba(0,0,0,0.5)' }, onPointerDown: (e) => (config.mode === 'freeCrop' ? startFree(e, 'move') : startFixed(e)), children: [_jsx("div", { className: "crop-border", style: { borderRadius: radius, ...borderStyle } }), config.mode === 'freeCrop' &&
                    (config.circleMode ? EDGES_CIRCLE : EDGES_ALL).map((edge) => (_jsx("div", { className: `crop-handle crop-${edge}`, style: { transform: `scale(${handleScale(zoom)})` }, onPointerDown: (e) => startFree(e, edge) }, edge)))] })) : (bw > 0 && _jsx("div", { className: "crop-border border-preview", style: { inset: 0, borderRadius: radius, ...borderStyle } })) }));
}
