import { jsx as _jsx } from "react/jsx-runtime";
// Leader lines over the preview, in the preview's (unzoomed) pixels.
import { dashPattern } from '../geometry';
export function LeaderLinesOverlay({ paths, width, height, lineWidth, scale, style, opacity, activeId }) {
    const w = Math.max(1, lineWidth * scale);
    const dash = dashPattern(style, w);
    return (_jsx("svg", { className: "anno-leaders", width: width, height: height, viewBox: `0 0 ${width} ${height}`, pointerEvents: "none", children: paths.map((p) => (_jsx("polyline", { "data-leader-id": p.id, points: p.points.map((q) => `${q.x},${q.y}`).join(' '), fill: "none", stroke: p.color ?? '#888', strokeWidth: w, strokeDasharray: dash ? dash.join(' ') : undefined, strokeLinejoin: "round", opacity: p.id === activeId ? 1 : Math.min(1, Math.max(0.1, opacity / 100)) }, p.id))) }));
}
