import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// Small pieces of the canvas: the shape being drawn and the zoom bar.
import { arrowHeadGeometry } from '../geometry';
import { BadgeSizeControl } from './BadgeSizeControl';
/** The rectangle, ellipse or arrow being dragged out, dashed blue at a constant screen width. */
export function DraftShape({ tool, start, end, W, H, zoom }) {
    const a = { x: start.x * W, y: start.y * H };
    const b = { x: end.x * W, y: end.y * H };
    const sw = 2 / zoom;
    const dash = `${6 / zoom} ${4 / zoom}`;
    if (tool === 'arrow') {
        const head = arrowHeadGeometry(a, b, sw, Math.max(18, 5) / zoom);
        return (_jsxs("g", { className: "anno-draft", children: [_jsx("line", { x1: a.x, y1: a.y, x2: head?.tail.x ?? b.x, y2: head?.tail.y ?? b.y, stroke: "#2f6fe0", strokeWidth: sw, strokeDasharray: dash }), head ? _jsx("polygon", { points: `${head.tip.x},${head.tip.y} ${head.left.x},${head.left.y} ${head.right.x},${head.right.y}`, fill: "#2f6fe0" }) : null] }));
    }
    const x = Math.min(a.x, b.x);
    const y = Math.min(a.y, b.y);
    const w = Math.abs(b.x - a.x);
    const h = Math.abs(b.y - a.y);
    return tool === 'ellipse' ? (_jsx("ellipse", { className: "anno-draft", cx: x + w / 2, cy: y + h / 2, rx: w / 2, ry: h / 2, fill: "none", stroke: "#2f6fe0", strokeWidth: sw, strokeDasharray: dash })) : (_jsx("rect", { className: "anno-draft", x: x, y: y, width: w, height: h, fill: "none", stroke: "#2f6fe0", strokeWidth: sw, strokeDasharray: dash }));
}
export function ZoomBar({ zoom, hand, onHand, onFit, onZoom, showBadgeSize }) {
    return (_jsxs("div", { className: "anno-zoombar", children: [_jsx("button", { type: "button", className: `anno-zoom-btn${hand ? ' on' : ''}`, title: "\u6293\u624B\uFF1A\u5F00\u542F\u540E\uFF0C\u6216\u6309\u4F4F\u7A7A\u683C\u952E\uFF0C\u5373\u53EF\u6309\u4F4F\u9F20\u6807\u62D6\u52A8\u67E5\u770B\u56FE\u7247\u5176\u4ED6\u4F4D\u7F6E", "aria-label": "\u6293\u624B", onClick: onHand, children: "\u270B" }), _jsx("button", { type: "button", className: "anno-zoom-btn", onClick: onFit, children: "\u9002\u5E94" }), _jsx("button", { type: "button", className: "anno-zoom-btn", title: "\u7F29\u5C0F", "aria-label": "\u7F29\u5C0F", onClick: () => onZoom(zoom / 1.2), children: "\u2212" }), _jsxs("span", { className: "anno-zoom-label", title: "\u7F29\u653E\u6BD4\u4F8B\uFF08\u53CC\u51FB\u56DE\u5230 100%\uFF09", onDoubleClick: () => onZoom(1), children: [Math.round(zoom * 100), "%"] }), _jsx("button", { type: "button", className: "anno-zoom-btn", title: "\u653E\u5927", "aria-label": "\u653E\u5927", onClick: () => onZoom(zoom * 1.2), children: "+" }), showBadgeSize ? _jsx(BadgeSizeControl, {}) : null] }));
}
