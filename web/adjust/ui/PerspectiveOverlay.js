import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Corner handles over the preview while the perspective is edited. The
// stage is scaled on screen, so drags are divided by the zoom to stay under
// the pointer; corners are not clamped (a handle may leave the picture).
import { useEffect, useRef } from 'react';
import { cornerKeys } from '../engine/config';
/** Screen pixels. */
const HIT_RADIUS = 16;
const HANDLE_RADIUS = 7;
export function PerspectiveOverlay(props) {
    const { left, top, width, height, srcWidth, srcHeight, corners, spaceHeld } = props;
    const drag = useRef(null);
    const latest = useRef(props);
    useEffect(() => {
        latest.current = props;
    });
    useEffect(() => {
        const move = (e) => {
            const d = drag.current;
            if (!d)
                return;
            if (e.buttons === 0) {
                drag.current = null;
                return;
            }
            const p = latest.current;
            const next = {
                x: d.corner.x + (e.clientX - d.startX) / (p.scale * p.srcWidth),
                y: d.corner.y + (e.clientY - d.startY) / (p.scale * p.srcHeight),
            };
            p.onChange({ ...p.corners, [d.key]: next });
        };
        const up = () => {
            drag.current = null;
        };
        document.addEventListener('mousemove', move);
        document.addEventListener('mouseup', up);
        return () => {
            document.removeEventListener('mousemove', move);
            document.removeEventListener('mouseup', up);
        };
    }, []);
    // Handles keep their size on screen: a 4000 px photo shown at 20 % would
    // otherwise shrink a 7-unit handle to a pixel, and a small one zoomed in
    // would cover the corner it marks.
    const screenPerUnit = srcWidth > 0 && width > 0 ? (width / srcWidth) * props.scale : 1;
    const hitR = HIT_RADIUS / screenPerUnit;
    const handleR = HANDLE_RADIUS / screenPerUnit;
    const points = cornerKeys.map((k) => `${corners[k].x * srcWidth},${corners[k].y * srcHeight}`).join(' ');
    return (_jsxs("svg", { className: "persp-overlay", style: { position: 'absolute', left, top, width, height, overflow: 'visible' }, width: width, height: height, viewBox: `0 0 ${srcWidth} ${srcHeight}`, preserveAspectRatio: "none", children: [_jsx("polygon", { className: "persp-frame", points: points }), cornerKeys.map((k) => {
                const cx = corners[k].x * srcWidth;
                const cy = corners[k].y * srcHeight;
                return (_jsxs("g", { children: [_jsx("circle", { className: `persp-handle-hit persp-handle-${k}`, cx: cx, cy: cy, r: hitR, fill: "transparent", onMouseDown: (e) => {
                                if (spaceHeld)
                                    return;
                                e.preventDefault();
                                e.stopPropagation();
                                drag.current = { key: k, startX: e.clientX, startY: e.clientY, corner: { ...corners[k] } };
                            } }), _jsx("circle", { className: "persp-handle", cx: cx, cy: cy, r: handleR, pointerEvents: "none" })] }, k));
            })] }));
}
