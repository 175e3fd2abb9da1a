export const STRIP_HEIGHT = 48;
export const STRIP_MIN_WIDTH = 320;
export const STRIP_MAX_WIDTH = 3200;
/** The line's length and thickness along its own axes, in picture pixels. */
export function lineExtent(box) {
    if (box.quad) {
        const [c0, c1, , c3] = box.quad;
        return { length: Math.hypot(c1.x - c0.x, c1.y - c0.y), thickness: Math.hypot(c3.x - c0.x, c3.y - c0.y) };
    }
    return { length: box.x2 - box.x1, thickness: box.y2 - box.y1 };
}
/**
 * The strip's width and the part of it the line fills. A recogniser with a
 * fixed width gets the line stretched over 320 px. One whose width is free
 * reads the line at its own aspect ratio, padded white up to at least 320:
 * squeezing a long line into 320 px leaves fewer CTC steps than it has
 * characters, and they are lost.
 */
export function stripWidth(box, dynamic) {
    if (!dynamic)
        return { width: STRIP_MIN_WIDTH, content: STRIP_MIN_WIDTH };
    const { length, thickness } = lineExtent(box);
    const natural = (STRIP_HEIGHT * length) / Math.max(1, thickness);
    const width = Math.min(STRIP_MAX_WIDTH, Math.max(STRIP_MIN_WIDTH, 8 * Math.ceil(natural / 8)));
    return { width, content: Math.min(width, Math.max(1, Math.round(natural))) };
}
/** Bilinear sample of channel values at continuous point (x, y) (pixel centres at half-integers); white outside the picture. */
function sampleWhiteOutside(p, x, y, out, o, plane) {
    const sx = x - 0.5;
    const sy = y - 0.5;
    const x0 = Math.floor(sx);
    const y0 = Math.floor(sy);
    const fx = sx - x0;
    const fy = sy - y0;
    const { width: w, height: h, data } = p;
    for (let c = 0; c < 3; c++) {
        const at = (xx, yy) => (xx < 0 || yy < 0 || xx >= w || yy >= h ? 255 : data[(yy * w + xx) * 4 + c]);
        const top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
        const bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
        out[(2 - c) * plane + o] = ((top + (bottom - top) * fy) / 255 - 0.5) / 0.5;
    }
}
/** Bilinear sample with neighbours clamped to the picture (the detector's rule). */
function sampleClamped(p, x, y, out, o, plane) {
    const { width: w, height: h, data } = p;
    const sx = x - 0.5;
    const sy = y - 0.5;
    const fl = Math.floor(sx);
    const ft = Math.floor(sy);
    const a = Math.min(w - 1, Math.max(0, fl));
    const b = Math.min(w - 1, Math.max(0, fl + 1));
    const r0 = Math.min(h - 1, Math.max(0, ft)) * w;
    const r1 = Math.min(h - 1, Math.max(0, ft + 1)) * w;
    const fx = sx - fl;
    const fy = sy - ft;
    for (let c = 0; c < 3; c++) {
        const top = data[(r0 + a) * 4 + c] + (data[(r0 + b) * 4 + c] - data[(r0 + a) * 4 + c]) * fx;
        const bottom = data[(r1 + a) * 4 + c] + (data[(r1 + b) * 4 + c] - data[(r1 + a) * 4 + c]) * fx;
        out[(2 - c) * plane + o] = ((top + (bottom - top) * fy) / 255 - 0.5) / 0.5;
    }
}
/**
 * The line as a planar BGR tensor [1, 3, 48, width]: along its quadrilateral,
 * else its box rotated by its angle (|angle| ≥ 1), else the box itself.
 * Columns past `content` stay white.
 */
export function sampleStrip(pixels, box, width, content = width) {
    const H = STRIP_HEIGHT;
    const plane = width * H;
    const out = new Float32Array(3 * plane).fill(1);
    const angle = box.angle ?? 0;
    const quad = box.quad;
    const bw = box.x2 - box.x1;
    const bh = box.y2 - box.y1;
    const rad = (angle * Math.PI) / 180;
    const cos = Math.cos(rad);
    const sin = Math.sin(rad);
    const cx = (box.x1 + box.x2) / 2;
    const cy = (box.y1 + box.y2) / 2;
    for (let j = 0; j < H; j++) {
        const q = (j + 0.5) / H;
        for (let i = 0; i < content; i++) {
            const s = (i + 0.5) / content;
            const o = j * width + i;
            if (quad) {
                const [c0, c1, , c3] = quad;
                sampleWhiteOutside(pixels, c0.x + s * (c1.x - c0.x) + q * (c3.x - c0.x), c0.y + s * (c1.y - c0.y) + q * (c3.y - c0.y), out, o, plane);
            }
            else if (Math.abs(angle) >= 1) {
                const dx = (s - 0.5) * bw;
                const dy = (q - 0.5) * bh;
                sampleWhiteOutside(pixels, cx + dx * cos - dy * sin, cy + dx * sin + dy * cos, out, o, plane);
            }
            else {
                sampleClamped(pixels, box.x1 + s * bw, box.y1 + q * bh, out, o, plane);
            }
        }
    }
    return out;
}
