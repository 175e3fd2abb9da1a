const MAX_SIDE = 960;
const BIN_THRESHOLD = 0.3;
const MIN_REGION_PIXELS = 8;
const MIN_SCORE = 0.4;
const MIN_RATIO = 2.5;
/**
 * The detector's input size: the longer side brought to at most 960 px,
 * each side rounded up to a multiple of 32. At least 32, so a picture of a
 * few pixels' height still makes a tensor the model can run.
 */
export function detectionSize(width, height) {
    const k = Math.max(width, height) <= MAX_SIDE ? 1 : MAX_SIDE / Math.max(width, height);
    const side = (s) => Math.max(32, 32 * Math.ceil(Math.round(s * k) / 32));
    return { width: side(width), height: side(height) };
}
/** Source index pairs and weights of a bilinear resize along one axis (pixel centres at half-integers, neighbours clamped). */
function axis(from, to, origin = 0, span = from) {
    const i0 = new Int32Array(to);
    const i1 = new Int32Array(to);
    const f = new Float32Array(to);
    const scale = span / to;
    for (let d = 0; d < to; d++) {
        const s = origin + (d + 0.5) * scale - 0.5;
        const fl = Math.floor(s);
        i0[d] = Math.min(from - 1, Math.max(0, fl));
        i1[d] = Math.min(from - 1, Math.max(0, fl + 1));
        f[d] = s - fl;
    }
    return { i0, i1, f };
}
/**
 * Planar BGR float tensor of `pixels` resized to `outW` × `outH`, each value
 * (byte / 255 − 0.5) / 0.5. `into` is written from `offset` when given.
 */
export function bgrResized(pixels, outW, outH) {
    const { width: w, height: h, data } = pixels;
    const out = new Float32Array(3 * outW * outH);
    const xs = axis(w, outW);
    const ys = axis(h, outH);
    const plane = outW * outH;
    for (let y = 0; y < outH; y++) {
        const r0 = ys.i0[y] * w;
        const r1 = ys.i1[y] * w;
        const fy = ys.f[y];
        for (let x = 0; x < outW; x++) {
            const a = xs.i0[x];
            const b = xs.i1[x];
            const fx = xs.f[x];
            const o = y * outW + x;
            for (let c = 0; c < 3; c++) {
                const p00 = data[(r0 + a) * 4 + c];
                const p01 = data[(r0 + b) * 4 + c];
                const p10 = data[(r1 + a) * 4 + c];
                const p11 = data[(r1 + b) * 4 + c];
                const top = p00 + (p01 - p00) * fx;
                const v = top + (p10 + (p11 - p10) * fx - top) * fy;
                // Channel order blue, green, red.
                out[(2 - c) * plane + o] = (v / 255 - 0.5) / 0.5;
            }
        }
    }
    return out;
}
export function detectionInput(pixels) {
    const size = detectionSize(pixels.width, pixels.height);
    return { data: bgrResized(pixels, size.width, size.height), width: size.width, height: size.height, scaleX: size.width / pixels.width, scaleY: size.height / pixels.height };
}
/** Principal axis of a region's pixels; null when the region is round or steeper than 45°. */
export function regionOrientation(xs, ys, n) {
    if (n < 2)
        return null;
    let sx = 0;
    let sy = 0;
    let sxx = 0;
    let sxy = 0;
    let syy = 0;
    for (let i = 0; i < n; i++) {
        const x = xs[i];
        const y = ys[i];
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
    const mx = sx / n;
    const my = sy / n;
    const vx = sxx / n - mx * mx;
    const vy = syy / n - my * my;
    const cxy = sxy / n - mx * my;
    const half = (vx + vy) / 2;
    const root = Math.sqrt(Math.max(0, half * half - (vx * vy - cxy * cxy)));
    const l1 = half + root;
    const l2 = Math.max(0, half - root);
    if (l1 < 1e-9)
        return null;
    const ratio = l2 <= 1e-9 ? Infinity : l1 / l2;
    const angle = (0.5 * Math.atan2(2 * cxy, vx - vy) * 180) / Math.PI;
    if (angle > 45 || angle < -45 || ratio < MIN_RATIO)
        return null;
    const rad = (angle * Math.PI) / 180;
    const cos = Math.cos(rad);
    const sin = Math.sin(rad);
    let uMin = Infinity;
    let uMax = -Infinity;
    let vMin = Infinity;
    let vMax = -Infinity;
    for (let i = 0; i < n; i++) {
        const dx = xs[i] - mx;
        const dy = ys[i] - my;
        const u = dx * cos + dy * sin;
        const v = -dx * sin + dy * cos;
        if (u < uMin)
            uMin = u;
        if (u > uMax)
            uMax = u;
        if (v < vMin)
            vMin = v;
        if (v > vMax)
            vMax = v;
    }
    return { angle, cx: mx, cy: my, uMin, uMax, vMin, vMax };
}
/**
 * 4-connected regions of `prob ≥ 0.3`, found with an explicit stack (a
 * page of text would overflow a recursive fill), of at least 8 pixels and
 * a mean probability of at least 0.4.
 */
export function findTextRegions(prob, w, h) {
    const seen = new Uint8Array(w * h);
    const stack = new Int32Array(w * h);
    const xs = new Int32Array(w * h);
    const ys = new Int32Array(w * h);
    const regions = [];
    for (let start = 0; start < w * h; start++) {
        if (seen[start] || prob[start] < BIN_THRESHOLD)
            continue;
        let top = 0;
        stack[top++] = start;
        seen[start] = 1;
        let n = 0;
        let sum = 0;
        let x1 = w;
        let y1 = h;
        let x2 = -1;
        let y2 = -1;
        while (top > 0) {
            const p = stack[--top];
            const x = p % w;
            const y = (p - x) / w;
            xs[n] = x;
            ys[n] = y;
            n++;
            sum += prob[p];
            if (x < x1)
                x1 = x;
            if (x > x2)
                x2 = x;
            if (y < y1)
                y1 = y;
            if (y > y2)
                y2 = y;
            const push = (q) => {
                if (!seen[q] && prob[q] >= BIN_THRESHOLD) {
                    seen[q] = 1;
                    stack[top++] = q;
                }
            };
            if (x > 0)
                push(p - 1);
            if (x < w - 1)
                push(p + 1);
            if (y > 0)
                push(p - w);
            if (y < h - 1)
                push(p + w);
        }
        if (n < MIN_REGION_PIXELS)
            continue;
        const score = sum / n;
        if (score < MIN_SCORE)
            continue;
        regions.push({ x1, y1, x2: x2 + 1, y2: y2 + 1, score, area: n, orientation: regionOrientation(xs, ys, n) });
    }
    return regions;
}
/** Regions gathered into text lines, lines top to bottom, regions left to right. */
export function groupLines(regions) {
    const mid = (r) => (r.y1 + r.y2) / 2;
    const sorted = [...regions].sort((a, b) => mid(a) - mid(b));
    const lines = [];
    for (const r of sorted) {
        const h = r.y2 - r.y1;
        let joined = false;
        for (let i = lines.length - 1; i >= 0; i--) {
            const line = lines[i];
            const s = line.bottom - line.top;
            const big = Math.max(h, s);
            const t = 0.3 * big;
            if (r.y2 < line.top - t || r.y1 > line.bottom + t)
                continue;
            const gap = r.x1 >= line.right ? r.x1 - line.right : line.left - r.x2;
            if (gap > 2 * big)
                continue;
            line.regions.push(r);
            line.top = Math.min(line.top, r.y1);
            line.bottom = Math.max(line.bottom, r.y2);
            line.left = Math.min(line.left, r.x1);
            line.right = Math.max(line.right, r.x2);
            joined = true;
            break;
        }
        if (!joined)
            lines.push({ regions: [r], top: r.y1, bottom: r.y2, left: r.x1, right: r.x2 });
    }
    for (const line of lines)
        line.regions.sort((a, b) => a.x1 - b.x1);
    lines.sort((a, b) => (a.top + a.bottom) / 2 - (b.top + b.bottom) / 2);
    return lines.map((l) => l.regions);
}
/** One side of a box kept at least `min` px wide around its centre, inside 0..limit. */
function atLeast(lo, hi, min, limit) {
    if (hi - lo >= min)
        return [lo, hi];
    if (limit < min)
        return [0, limit];
    const start = Math.min(limit - min, Math.max(0, Math.round((lo + hi) / 2 - min / 2)));
    return [start, start + min];
}
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
/** How far a text kernel of `w` × `h` grows back to its glyphs: 1.5 × area / perimeter. */
export function unclipDistance(w, h) {
    return w + h > 0 ? (1.5 * w * h) / (2 * (w + h)) : 0;
}
/** A line's box, angle and (for one slanted region) quadrilateral, in picture pixels. */
export function lineBox(regions, scaleX, scaleY, picW, picH) {
    let x1 = Infinity;
    let y1 = Infinity;
    let x2 = -Infinity;
    let y2 = -Infinity;
    for (const r of regions) {
        x1 = Math.min(x1, r.x1);
        y1 = Math.min(y1, r.y1);
        x2 = Math.max(x2, r.x2);
        y2 = Math.max(y2, r.y2);
    }
    // The detector marks shrunk text kernels (about 0.4 of the glyphs'
    // height for these models); 0.12 of the kernel's height alone cut the
    // strokes above and below ("天" read as "大"). The kernel is grown back
    // by the detector's own unclip distance, 1.5 × area / perimeter.
    const grow = Math.max(0.12 * (y2 - y1), unclipDistance(x2 - x1, y2 - y1));
    let bx1 = clamp(Math.round((x1 - grow) / scaleX), 0, picW);
    let bx2 = clamp(Math.round((x2 + grow) / scaleX), 0, picW);
    let by1 = clamp(Math.round((y1 - grow) / scaleY), 0, picH);
    let by2 = clamp(Math.round((y2 + grow) / scaleY), 0, picH);
    [bx1, bx2] = atLeast(bx1, bx2, 4, picW);
    [by1, by2] = atLeast(by1, by2, 4, picH);
    const box = { x1: bx1, y1: by1, x2: bx2, y2: by2 };
    let angle = 0;
    if (regions.length >= 2) {
        const cx = regions.map((r) => (r.x1 + r.x2) / 2 / scaleX);
        const cy = regions.map((r) => (r.y1 + r.y2) / 2 / scaleY);
        const mx = cx.reduce((a, b) => a + b, 0) / cx.length;
        const my = cy.reduce((a, b) => a + b, 0) / cy.length;
        let sxx = 0;
        let sxy = 0;
        for (let i = 0; i < cx.length; i++) {
            sxx += (cx[i] - mx) ** 2;
            sxy += (cx[i] - mx) * (cy[i] - my);
        }
        if (sxx >= 1e-6) {
            const a = (Math.atan(sxy / sxx) * 180) / Math.PI;
            if (a >= -45 && a <= 45)
                angle = a;
        }
    }
    else {
        angle = regions[0].orientation?.angle ?? 0;
    }
    box.angle = angle;
    const o = regions.length === 1 ? regions[0].orientation : null;
    if (o && Math.abs(o.angle) >= 1) {
        const a = (o.uMax - o.uMin) / 2;
        const b = (o.vMax - o.vMin) / 2;
        const d = 2 * b;
        const unclip = unclipDistance(2 * a, d);
        const A = a + Math.max(0.45 * d, unclip);
        const B = b + Math.max(0.18 * d, unclip);
        const rad = (o.angle * Math.PI) / 180;
        const cos = Math.cos(rad);
        const sin = Math.sin(rad);
        // Pixel i covers [i, i + 1): its centre is i + 0.5.
        const corner = (su, sv) => ({
            x: (o.cx + 0.5 + su * cos - sv * sin) / scaleX,
            y: (o.cy + 0.5 + su * sin + sv * cos) / scaleY,
        });
        box.quad = [corner(-A, -B), corner(A, -B), corner(A, B), corner(-A, B)];
    }
    return box;
}
/** The detector's map (values taken as probabilities) as line boxes in reading order. */
export function boxesFromMap(prob, mapW, mapH, scaleX, scaleY, picW, picH) {
    return groupLines(findTextRegions(prob, mapW, mapH)).map((regions) => lineBox(regions, scaleX, scaleY, picW, picH));
}
