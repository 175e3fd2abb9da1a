import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { arrowHeadGeometry, arrowHeadSize, badgeCornerPosition, dashPattern, labelPlacement, normalizeAnnotationRect, truncateLabel, WAVY_AMPLITUDE, wavyEllipsePoints, wavyPathData, } from '../geometry';
import { measureBoldTextWidth, singleLine } from '../text';
const HALO = '#2f6fe0';
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
function Badge({ at, r, color, n }) {
    return (_jsxs("g", { className: "anno-badge", pointerEvents: "none", children: [_jsx("circle", { cx: at.x, cy: at.y, r: r, fill: color, stroke: "#fff", strokeWidth: Math.max(1.5, 0.12 * r) }), _jsx("text", { x: at.x, y: at.y + 0.05 * r, fill: "#fff", fontSize: Math.round(1.15 * r), fontWeight: "bold", textAnchor: "middle", dominantBaseline: "central", children: n })] }));
}
function Label({ x, y, text, color, size, anchor }) {
    return (_jsx("text", { x: x, y: y, fill: color, stroke: "#222", strokeWidth: Math.max(2, 0.18 * size), paintOrder: "stroke", strokeLinejoin: "round", fontSize: Math.round(size), fontWeight: "bold", textAnchor: anchor, dominantBaseline: "central", pointerEvents: "none", children: text }));
}
function wavyPolyline(points) {
    return points.map((p, i) => `${i === 0 ? 'M' : 'L'}${p.x.toFixed(2)} ${p.y.toFixed(2)}`).join(' ');
}
/** Badge and label in a row beyond the box, for the "on-image" position. */
function LabelRow({ mark, box, look }) {
    const { B, s, W, showOrder } = look;
    const size = 16 * s;
    const text = singleLine(mark.text);
    const y = (mark.labelSide ?? 'bottom') === 'bottom' ? box.y + box.h + B + 8 + B : box.y - (B + 8 + B);
    const badge = showOrder ? 2 * B + 6 : 0;
    const t = measureBoldTextWidth(text, Math.round(size));
    const place = labelPlacement(box.x + badge, box.x + box.w - badge, t, W);
    const shown = truncateLabel(text, place.room, (v) => measureBoldTextWidth(v, Math.round(size)));
    const bx = place.flip ? box.x + box.w - B : box.x + B;
    return (_jsxs(_Fragment, { children: [showOrder ? _jsx(Badge, { at: { x: bx, y }, r: B, color: mark.color, n: mark.order }) : null, shown ? _jsx(Label, { x: place.flip ? box.x + box.w - badge : box.x + badge, y: y, text: shown, color: mark.color, size: size, anchor: place.flip ? 'end' : 'start' }) : null] }));
}
export function MarkShape({ mark, look, selected, onPress, onHover }) {
    const { W, H, s, c, B, zoom } = look;
    const hitExtra = 10 / zoom;
    const knobR = 6 / zoom;
    const press = (kind) => (e) => onPress(e, mark, kind);
    const common = {
        'data-mark-id': mark.id,
        onPointerEnter: () => onHover(mark.id),
        onPointerLeave: () => onHover(null),
    };
    const sw = (mark.lineWidth || 2) * s;
    const dash = dashPattern(mark.lineStyle, sw);
    const dashArray = dash ? dash.join(' ') : undefined;
    let body;
    if (mark.type === 'point') {
        const r = clamp(look.follow ? (mark.size ?? 15) : B, 0.6 * c, 3.2 * c);
        const cx = clamp(mark.x * W, r, Math.max(r, W - r));
        const cy = clamp(mark.y * H, r, Math.max(r, H - r));
        let label = null;
        if (look.onImage && mark.text !== '') {
            const size = 16 * s;
            const text = singleLine(mark.text);
            const t = measureBoldTextWidth(text, Math.round(size));
            const place = labelPlacement(cx + r + 6, cx - r - 6, t, W);
            const shown = truncateLabel(text, place.room, (v) => measureBoldTextWidth(v, Math.round(size)));
            if (shown)
                label = _jsx(Label, { x: place.flip ? cx - r - 6 : cx + r + 6, y: cy, text: shown, color: mark.color, size: size, anchor: place.flip ? 'end' : 'start' });
        }
        body = (_jsxs(_Fragment, { children: [selected ? _jsx("circle", { cx: cx, cy: cy, r: r + 3 / zoom, fill: "none", stroke: HALO, strokeOpacity: 0.55, strokeWidth: 4 / zoom }) : null, _jsx("circle", { className: "anno-hit", cx: cx, cy: cy, r: r, fill: mark.color, stroke: "#fff", strokeWidth: Math.max(1.5, 0.14 * r), style: { filter: 'drop-shadow(0 1px 2px rgba(0,0,0,.35))' }, onPointerDown: press('move') }), look.showOrder ? (_jsx("text", { x: cx, y: cy + 0.05 * r, fill: "#fff", fontSize: Math.round(1.15 * r), fontWeight: "bold", textAnchor: "middle", dominantBaseline: "central", pointerEvents: "none", children: mark.order })) : null, label] }));
    }
    else if (mark.type === 'arrow') {
        const start = { x: mark.x * W, y: mark.y * H };
        const tip = { x: (mark.x + (mark.width ?? 0)) * W, y: (mark.y + (mark.height ?? 0)) * H };
        const head = arrowHeadGeometry(start, tip, sw, arrowHeadSize(mark.headSize, s, sw));
        const n = normalizeAnnotationRect(mark);
        const u = 2 * clamp(B, 0.6 * c, 3.2 * c);
        const badgeAt = badgeCornerPosition(mark, W, H, u / 2);
        body = (_jsxs(_Fragment, { children: [selected ? _jsx("line", { x1: start.x, y1: start.y, x2: tip.x, y2: tip.y, stroke: HALO, strokeOpacity: 0.55, strokeWidth: sw + 4 / zoom, strokeLinecap: "round" }) : null, head ? (_jsxs(_Fragment, { children: [mark.lineStyle === 'wavy' ? (_jsx("path", { d: wavyPathData(start, head.tail, WAVY_AMPLITUDE * sw), fill: "none", stroke: mark.color, strokeWidth: sw, strokeLinecap: "round", strokeLinejoin: "round" })) : (_jsx("line", { x1: start.x, y1: start.y, x2: head.tail.x, y2: head.tail.y, stroke: mark.color, strokeWidth: sw, strokeDasharray: dashArray, strokeLinecap: "round" })), _jsx("polygon", { points: `${head.tip.x},${head.tip.y} ${head.left.x},${head.left.y} ${head.right.x},${head.right.y}`, fill: mark.color })] })) : null, _jsx("line", { className: "anno-hit", x1: start.x, y1: start.y, x2: tip.x, y2: tip.y, stroke: "transparent", strokeWidth: sw + hitExtra, style: { cursor: 'move' }, onPointerDown: press('move') }), look.onImage ? _jsx(LabelRow, { mark: mark, box: { x: n.x * W, y: n.y * H, w: n.w * W, h: n.h * H }, look: { ...look, B: u / 2 } }) : look.showOrder ? _jsx(Badge, { at: badgeAt, r: u / 2, color: mark.color, n: mark.order }) : null, selected ? (_jsxs(_Fragment, { children: [_jsx("circle", { className: "anno-knob", cx: start.x, cy: start.y, r: knobR, onPointerDown: press('arrowStart'), children: _jsx("title", { children: "\u62D6\u52A8\u6539\u7BAD\u5934\u8D77\u70B9\uFF08\u5C16\u7AEF\u4E0D\u52A8\uFF09" }) }), _jsx("circle", { className: "anno-knob", cx: tip.x, cy: tip.y, r: knobR, onPointerDown: press('arrowEnd'), children: _jsx("title", { children: "\u62D6\u52A8\u6539\u7BAD\u5934\u7EC8\u70B9\uFF08\u5C16\u7AEF\uFF09" }) })] })) : null] }));
    }
    else {
        const box = { x: mark.x * W, y: mark.y * H, w: (mark.width ?? 0) * W, h: (mark.height ?? 0) * H };
        const u = 2 * clamp(B, 0.6 * c, 3.2 * c);
        let outline;
        if (mark.type === 'ellipse') {
            const rx = box.w / 2;
            const ry = box.h / 2;
            const centre = { x: box.x + rx, y: box.y + ry };
            outline = (_jsxs(_Fragment, { children: [selected ? _jsx("ellipse", { cx: centre.x, cy: centre.y, rx: rx, ry: ry, fill: "none", stroke: HALO, strokeOpacity: 0.55, strokeWidth: sw + 4 / zoom }) : null, mark.lineStyle === 'wavy' ? (_jsx("path", { d: wavyPolyline(wavyEllipsePoints(centre, rx, ry, WAVY_AMPLITUDE * sw)) + ' Z', fill: "none", stroke: mark.color, strokeWidth: sw, strokeLinejoin: "round" })) : (_jsx("ellipse", { cx: centre.x, cy: centre.y, rx: rx, ry: ry, fill: "none", stroke: mark.color, strokeWidth: sw, strokeDasharray: dashArray, strokeLinecap: "round" })), _jsx("ellipse", { className: "anno-hit", cx: centre.x, cy: centre.y, rx: rx, ry: ry, fill: "none", stroke: "transparent", strokeWidth: sw + hitExtra, pointerEvents: "stroke", style: { cursor: 'move' }, onPointerDown: press('move') })] }));
        }
        else {
            const corners = [
                { x: box.x, y: box.y },
                { x: box.x + box.w, y: box.y },
                { x: box.x + box.w, y: box.y + box.h },
                { x: box.x, y: box.y + box.h },
            ];
            outline = (_jsxs(_Fragment, { children: [selected ? _jsx("rect", { x: box.x, y: box.y, width: box.w, height: box.h, fill: "none", stroke: HALO, strokeOpacity: 0.55, strokeWidth: sw + 4 / zoom }) : null, corners.map((a, i) => {
                        const b = corners[(i + 1) % 4];
                        return mark.lineStyle === 'wavy' ? (_jsx("path", { d: wavyPathData(a, b, WAVY_AMPLITUDE * sw), fill: "none", stroke: mark.color, strokeWidth: sw, strokeLinecap: "round", strokeLinejoin: "round" }, i)) : (_jsx("line", { x1: a.x, y1: a.y, x2: b.x, y2: b.y, stroke: mark.color, strokeWidth: sw, strokeDasharray: dashArray, strokeLinecap: "round" }, i));
                    }), _jsx("rect", { className: "anno-hit", x: box.x, y: box.y, width: box.w, height: box.h, fill: "transparent", style: { cursor: 'move' }, onPointerDown: press('move') })] }));
        }
        body = (_jsxs(_Fragment, { children: [outline, look.onImage ? _jsx(LabelRow, { mark: mark, box: box, look: { ...look, B: u / 2 } }) : look.showOrder ? _jsx(Badge, { at: { x: box.x + u / 2, y: box.y + u / 2 }, r: u / 2, color: mark.color, n: mark.order }) : null, selected ? (_jsx("rect", { className: "anno-knob", x: box.x + box.w - knobR, y: box.y + box.h - knobR, width: 2 * knobR, height: 2 * knobR, style: { cursor: 'nwse-resize' }, onPointerDown: press('resize'), children: _jsx("title", { children: mark.type === 'box' ? '拖动调整框的大小' : '拖动调整圆 / 椭圆的大小' }) })) : null] }));
    }
    return (_jsx("g", { className: `anno-mark anno-mark--${mark.type}${selected ? ' is-selected' : ''}`, ...common, children: body }));
}
