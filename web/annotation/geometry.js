export const DUPLICATE_OFFSET = 0.02;
/** The mark's box as fractions with non-negative sides (arrows may point any way). */
export function normalizeAnnotationRect(mark) {
    const width = mark.width ?? 0;
    const height = mark.height ?? 0;
    return { x: Math.min(mark.x, mark.x + width), y: Math.min(mark.y, mark.y + height), w: Math.abs(width), h: Math.abs(height) };
}
function nearestOnSegment(p, a, b) {
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const len2 = dx * dx + dy * dy;
    const t = len2 > 0 ? Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
    return { x: a.x + t * dx, y: a.y + t * dy };
}
function distance(a, b) {
    return Math.hypot(a.x - b.x, a.y - b.y);
}
/** Where an arrow's badge goes: inside the box corner farthest from the shaft, clear of it, inside the image. */
export function badgeCornerPosition(mark, W, H, r) {
    const box = normalizeAnnotationRect(mark);
    const x0 = box.x * W;
    const y0 = box.y * H;
    const x1 = (box.x + box.w) * W;
    const y1 = (box.y + box.h) * H;
    const start = { x: mark.x * W, y: mark.y * H };
    const tip = { x: (mark.x + (mark.width ?? 0)) * W, y: (mark.y + (mark.height ?? 0)) * H };
    const corners = [
        { x: x0, y: y0, sx: 1, sy: 1 },
        { x: x1, y: y0, sx: -1, sy: 1 },
        { x: x1, y: y1, sx: -1, sy: -1 },
        { x: x0, y: y1, sx: 1, sy: -1 },
    ];
    let best = corners[0];
    let bestDist = distance(best, nearestOnSegment(best, start, tip));
    for (const c of corners.slice(1)) {
        const d = distance(c, nearestOnSegment(c, start, tip));
        if (d > bestDist + 1e-9) {
            best = c;
            bestDist = d;
        }
    }
    let p = { x: best.x + best.sx * r, y: best.y + best.sy * r };
    const near = nearestOnSegment(p, start, tip);
    const off = distance(p, near);
    if (off < r && off > 1e-6) {
        p = { x: near.x + ((p.x - near.x) / off) * r, y: near.y + ((p.y - near.y) / off) * r };
    }
    return {
        x: Math.min(Math.max(p.x, r), Math.max(r, W - r)),
        y: Math.min(Math.max(p.y, r), Math.max(r, H - r)),
    };
}
/** The head triangle and where the shaft ends; none for an arrow 1 px long or less. */
export function arrowHeadGeometry(start, tip, w, s) {
    const L = distance(start, tip);
    if (!(L > 1))
        return null;
    const ux = (tip.x - start.x) / L;
    const uy = (tip.y - start.y) / L;
    const a = Math.min(Math.max(s, w), 0.9 * L);
    const half = 0.42 * a;
    const tail = { x: tip.x - a * ux, y: tip.y - a * uy };
    const nx = -uy;
    const ny = ux;
    return {
        tail,
        tip: { ...tip },
        left: { x: tail.x + half * nx, y: tail.y + half * ny },
        right: { x: tail.x - half * nx, y: tail.y - half * ny },
        length: a,
        halfWidth: half,
    };
}
/** The head size callers pass: at least 2.5 stroke widths. */
export function arrowHeadSize(headSize, scale, strokeWidth) {
    return Math.max((headSize ?? 18) * scale, 2.5 * strokeWidth);
}
export function wavyLinePoints(from, to, amplitude) {
    const dx = to.x - from.x;
    const dy = to.y - from.y;
    const L = Math.hypot(dx, dy) || 1;
    const step = Math.max(6, L / 16);
    const n = Math.max(2, Math.ceil(L / step));
    const nx = -dy / L;
    const ny = dx / L;
    const points = [];
    for (let k = 0; k <= n; k++) {
        const t = k / n;
        const sign = k % 2 === 0 ? 1 : -1;
        points.push({ x: from.x + dx * t + nx * amplitude * sign, y: from.y + dy * t + ny * amplitude * sign });
    }
    return points;
}
export function wavyPathData(from, to, amplitude) {
    return wavyLinePoints(from, to, amplitude)
        .map((p, i) => `${i === 0 ? 'M' : 'L'}${p.x.toFixed(2)} ${p.y.toFixed(2)}`)
        .join(' ');
}
/** Ramanujan's second approximation of an ellipse's perimeter. */
export function ellipsePerimeter(a, b) {
    const h = (a - b) ** 2 / (a + b) ** 2;
    return Math.PI * (a + b) * (1 + (3 * h) / (10 + Math.sqrt(4 - 3 * h)));
}
export function wavyEllipsePoints(centre, rx, ry, amplitude) {
    if (!(rx > 0 && ry > 0))
        return [];
    const P = ellipsePerimeter(rx, ry);
    const step = Math.max(6, P / 16);
    let n = Math.max(8, Math.ceil(P / step));
    // An even count makes the zig-zag close on itself.
    if (n % 2 === 1)
        n += 1;
    const points = [];
    for (let k = 0; k <= n; k++) {
        const angle = (2 * Math.PI * k) / n;
        const c = Math.cos(angle);
        const s = Math.sin(angle);
        let nx = c / rx;
        let ny = s / ry;
        const len = Math.hypot(nx, ny) || 1;
        nx /= len;
        ny /= len;
        const sign = k % 2 === 0 ? 1 : -1;
        points.push({ x: centre.x + rx * c + nx * amplitude * sign, y: centre.y + ry * s + ny * amplitude * sign });
    }
    return points;
}
/** [dash, gap] for a line style, or null for solid and wavy lines. */
export function dashPattern(style, w) {
    const n = (w > 0 ? w : 2) / 2;
    if (style === 'dashed')
        return [8 * n, 6 * n];
    if (style === 'dotted')
        return [2 * n, 5 * n];
    return null;
}
export const WAVY_AMPLITUDE = 1.6;
/** The range of an arrow's start (fraction) that keeps start and tip inside the image. */
export function arrowStartBounds(extent) {
    const lo = Math.max(0, -extent);
    return [lo, Math.max(lo, Math.min(1, 1 - extent))];
}
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
/** Keeps a mark's start within the bounds of its type after a move. */
export function clampMarkStart(mark, x, y) {
    if (mark.type === 'arrow') {
        const [x0, x1] = arrowStartBounds(mark.width ?? 0);
        const [y0, y1] = arrowStartBounds(mark.height ?? 0);
        return { x: clamp(x, x0, x1), y: clamp(y, y0, y1) };
    }
    return { x: clamp(x, 0, 1), y: clamp(y, 0, 1) };
}
/** Where the k-th copy of a mark lands: k × 0.02 right and down, kept inside the image. */
export function pasteOffsetPosition(mark, k) {
    const d = DUPLICATE_OFFSET * Math.max(1, Math.round(k));
    const x = mark.x + d;
    const y = mark.y + d;
    if (mark.type === 'arrow') {
        const [x0, x1] = arrowStartBounds(mark.width ?? 0);
        const [y0, y1] = arrowStartBounds(mark.height ?? 0);
        return { x: clamp(x, x0, x1), y: clamp(y, y0, y1) };
    }
    if (mark.type === 'box' || mark.type === 'ellipse') {
        return { x: clamp(x, 0, Math.max(0, 1 - (mark.width ?? 0))), y: clamp(y, 0, Math.max(0, 1 - (mark.height ?? 0))) };
    }
    return { x: clamp(x, 0, 1), y: clamp(y, 0, 1) };
}
export function spreadPositions(a, b, n) {
    if (n <= 1)
        return [(a + b) / 2];
    const lo = Math.min(a, b);
    const hi = Math.max(a, b);
    return Array.from({ length: n }, (_, i) => lo + ((hi - lo) * i) / (n - 1));
}
/** The gap between image and legend with leaders on: room for one lane per mark, within the limit. */
export function leaderGap(n, gapMin, limit) {
    if (n <= 2)
        return gapMin;
    return Math.max(gapMin, Math.min(12 + 9 * (n - 1), Math.max(gapMin, limit)));
}
/** Which side of its mark a label goes on, and how much room it has. */
export function labelPlacement(xR, xL, t, W) {
    if (W === undefined || !(W > 0))
        return { flip: false, room: Infinity };
    const roomRight = W - 2 - xR;
    const roomLeft = xL - 2;
    if (t <= roomRight)
        return { flip: false, room: roomRight };
    if (t <= roomLeft)
        return { flip: true, room: roomLeft };
    return roomLeft > roomRight ? { flip: true, room: Math.max(0, roomLeft) } : { flip: false, room: Math.max(0, roomRight) };
}
/** Shortens a text that does not fit its room, ending it with "…"; nothing when there is no room. */
export function truncateLabel(text, room, measure) {
    if (measure(text) <= room)
        return text;
    if (!(room > 0))
        return '';
    const chars = Array.from(text);
    while (chars.length > 0) {
        chars.pop();
        const candidate = chars.join('') + '…';
        if (measure(candidate) <= room)
            return candidate;
    }
    return '';
}
