// The corner model's four heat maps (tl, tr, br, bl) turned into the
// paper's corners: pure arithmetic, tested on synthetic maps, run on the
// AI pixel worker so the page's thread never spends its frames on it.
const MAP = 128;
const UP = 512;
const THRESHOLD = 127 / 255;
/** One 128² map resized to 512² bilinearly, pixel centres at half-integers, neighbours clamped. */
export function upsampleHeatMap(plane) {
    const out = new Float32Array(UP * UP);
    const scale = MAP / UP;
    const x0s = new Int32Array(UP);
    const x1s = new Int32Array(UP);
    const fxs = new Float32Array(UP);
    for (let d = 0; d < UP; d++) {
        const s = (d + 0.5) * scale - 0.5;
        const f = Math.floor(s);
        x0s[d] = Math.min(MAP - 1, Math.max(0, f));
        x1s[d] = Math.min(MAP - 1, Math.max(0, f + 1));
        fxs[d] = s - f;
    }
    for (let y = 0; y < UP; y++) {
        const r0 = x0s[y] * MAP;
        const r1 = x1s[y] * MAP;
        const fy = fxs[y];
        for (let x = 0; x < UP; x++) {
            const a = x0s[x];
            const b = x1s[x];
            const fx = fxs[x];
            // Lerp form: a flat area stays exactly its value.
            const top = plane[r0 + a] + (plane[r0 + b] - plane[r0 + a]) * fx;
            const bottom = plane[r1 + a] + (plane[r1 + b] - plane[r1 + a]) * fx;
            out[y * UP + x] = top + (bottom - top) * fy;
        }
    }
    return out;
}
/**
 * The centroid of the largest 8-connected region at or above 127/255 (ties:
 * the region met first in row-major order), and the map's peak; null
 * without foreground.
 */
export function largestRegionCentroid(map, side = UP) {
    let score = -Infinity;
    for (let i = 0; i < map.length; i++)
        if (map[i] > score)
            score = map[i];
    const seen = new Uint8Array(map.length);
    const stack = new Int32Array(map.length);
    let best = null;
    let bestCount = 0;
    for (let start = 0; start < map.length; start++) {
        if (seen[start] || !(map[start] >= THRESHOLD))
            continue;
        let top = 0;
        stack[top++] = start;
        seen[start] = 1;
        let count = 0;
        let sx = 0;
        let sy = 0;
        while (top > 0) {
            const p = stack[--top];
            const px = p % side;
            const py = (p - px) / side;
            count++;
            sx += px;
            sy += py;
            for (let dy = -1; dy <= 1; dy++) {
                const ny = py + dy;
                if (ny < 0 || ny >= side)
                    continue;
                for (let dx = -1; dx <= 1; dx++) {
                    const nx = px + dx;
                    if ((dx === 0 && dy === 0) || nx < 0 || nx >= side)
                        continue;
                    const q = ny * side + nx;
                    if (!seen[q] && map[q] >= THRESHOLD) {
                        seen[q] = 1;
                        stack[top++] = q;
                    }
                }
            }
        }
        if (count > bestCount) {
            bestCount = count;
            best = { x: sx / count, y: sy / count };
        }
    }
    return { point: best, score };
}
/** Corners from the model's output (four 128² maps one after the other) for a picture of `width` × `height`. */
export function cornersFromHeatMaps(heat, width, height) {
    const names = ['tl', 'tr', 'br', 'bl'];
    const pixels = {};
    const corners = {};
    const scores = [0, 0, 0, 0];
    for (let c = 0; c < 4; c++) {
        const found = largestRegionCentroid(upsampleHeatMap(heat.subarray(c * MAP * MAP, (c + 1) * MAP * MAP)));
        if (!found.point)
            return null;
        scores[c] = found.score;
        const px = (found.point.x * width) / UP;
        const py = (found.point.y * height) / UP;
        pixels[names[c]] = { x: px, y: py };
        corners[names[c]] = { x: px / width, y: py / height };
    }
    return { corners, pixels, scores };
}
