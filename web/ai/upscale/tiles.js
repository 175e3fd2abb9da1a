export const UPSCALE_TILE_SIZE = 512;
export const ANIME_TILE_SIZE = 320;
export const TILE_OVERLAP = 64;
export const TILE_PAD = 16;
/** Pixels of output (not a side length) the model may make in one untiled run. */
export const UNTILED_PIXEL_LIMIT = 900;
/** Seconds per tile without a GPU. */
export const ESTIMATE_BASE_SECONDS = 4.4;
export const tileSizeOf = (entry) => (entry.category === 'anime' ? ANIME_TILE_SIZE : UPSCALE_TILE_SIZE);
/**
 * Whether a picture takes the tiled path. The limit counts output pixels,
 * so at ×4 everything over 56 pixels is tiled.
 */
export function needsTiling(width, height, scale, tile = UPSCALE_TILE_SIZE) {
    return width > tile || height > tile || width * height * scale * scale > UNTILED_PIXEL_LIMIT;
}
export const tileStep = (tile) => Math.max(8, tile - TILE_OVERLAP);
/** Tile starts along a side of `n`: full steps while a whole tile fits, then one tile flush with the far edge. */
export function tilePositions(n, tile) {
    const step = tileStep(tile);
    const out = [];
    for (let p = 0; p < n; p += step) {
        if (p > 0 && n - p < tile)
            break;
        out.push(p);
    }
    if (n > tile && out[out.length - 1] !== n - tile)
        out.push(n - tile);
    return out.length > 0 ? out : [0];
}
/** The number of tiles the tiled path runs, for the page's counter. */
export function countTiles(width, height, tile = UPSCALE_TILE_SIZE) {
    const side = (n) => {
        if (n <= tile)
            return 1;
        const t = Math.floor((n - tile) / (tile - TILE_OVERLAP)) + 1;
        return t + ((t - 1) * (tile - TILE_OVERLAP) !== n - tile ? 1 : 0);
    };
    return side(width) * side(height);
}
function reportedProcessors() {
    const n = typeof navigator !== 'undefined' ? navigator.hardwareConcurrency : undefined;
    return typeof n === 'number' && Number.isInteger(n) && n > 0 ? n : null;
}
/**
 * Seconds per tile for the page's remaining-time text. There is no GPU
 * here, so the base is always the CPU one; `processors` defaults to what
 * the web view reports, 4 when it reports nothing.
 */
export function estimateUpscaleSeconds(tile = UPSCALE_TILE_SIZE, processors = reportedProcessors()) {
    const threads = Math.max(2, Math.min((processors ?? 4) - 2, 8));
    const size = tile >= 512 ? 1 : Math.max(0.1, 1.15 * (tile / 512) ** 2);
    return ESTIMATE_BASE_SECONDS * Math.max(0.6, 8 / threads) * size;
}
/** Source index of each padded position along a side: the tile, then bands taken from the picture beside it. */
function padIndex(start, size, n) {
    const P = TILE_PAD;
    const out = new Int32Array(size + 2 * P);
    const before = start >= P ? start - P : 0;
    const after = start + size + P <= n ? start + size : n - P;
    const clamp = (i) => (i < 0 ? 0 : i >= n ? n - 1 : i);
    for (let i = 0; i < P; i++) {
        // A picture under 16 pixels has fewer rows than a band: indices are clamped into it.
        out[i] = clamp(before + i);
        out[P + size + i] = clamp(after + i);
    }
    for (let i = 0; i < size; i++)
        out[P + i] = start + i;
    return out;
}
/**
 * The tile at (x, y) of tw × th with a 16-pixel band on every side, filled
 * from the picture's own pixels: the neighbours of the tile where they
 * exist, else the picture's first or last 16 rows and columns; corners
 * from the block diagonally beside the tile, clamped into the picture.
 */
export function padTileEdges(picture, x, y, tw, th, into) {
    const cols = padIndex(x, tw, picture.width);
    const rows = padIndex(y, th, picture.height);
    const width = tw + 2 * TILE_PAD;
    const height = th + 2 * TILE_PAD;
    const data = into && into.length >= width * height * 4 ? into.subarray(0, width * height * 4) : new Uint8ClampedArray(width * height * 4);
    const src = new Uint32Array(picture.data.buffer, picture.data.byteOffset, picture.data.length >> 2);
    const dst = new Uint32Array(data.buffer, data.byteOffset, width * height);
    for (let j = 0; j < height; j++) {
        const s = rows[j] * picture.width;
        const d = j * width;
        for (let i = 0; i < width; i++)
            dst[d + i] = src[s + cols[i]];
    }
    return { data, width, height };
}
/** Tile pixels as the model's input: [1, 3, H, W], planes blue, green, red, byte / 255; alpha ignored. */
export function tileTensor(tile, into) {
    const n = tile.width * tile.height;
    const out = into && into.length >= 3 * n ? into.subarray(0, 3 * n) : new Float32Array(3 * n);
    const d = tile.data;
    for (let i = 0, p = 0; i < n; i++, p += 4) {
        out[i] = d[p + 2] / 255;
        out[n + i] = d[p + 1] / 255;
        out[2 * n + i] = d[p] / 255;
    }
    return out;
}
/** The largest channel value of a tile, as the model sees it (0..1). */
export function tileMaximum(tile) {
    let m = 0;
    const d = tile.data;
    for (let p = 0; p < d.length; p += 4) {
        const v = Math.max(d[p], d[p + 1], d[p + 2]);
        if (v > m)
            m = v;
    }
    return m / 255;
}
export function tensorMaximum(data) {
    let m = -Infinity;
    for (let i = 0; i < data.length; i++)
        if (data[i] > m)
            m = data[i];
    return m;
}
/** The model's output [1, 3, H', W'] as opaque RGBA: red from plane 2, blue from plane 0. */
export function tensorToRgba(data, width, height, into) {
    const n = width * height;
    const out = into && into.length >= 4 * n ? into.subarray(0, 4 * n) : new Uint8ClampedArray(4 * n);
    for (let i = 0, p = 0; i < n; i++, p += 4) {
        out[p] = Math.round(255 * data[2 * n + i]);
        out[p + 1] = Math.round(255 * data[n + i]);
        out[p + 2] = Math.round(255 * data[i]);
        out[p + 3] = 255;
    }
    return { data: out, width, height };
}
const smoothstep = (t) => t * t * (3 - 2 * t);
/** Feather weight: never 0, so every covered pixel has weight. */
export const featherWeight = (t) => 0.02 + 0.98 * smoothstep(t < 0 ? 0 : t > 1 ? 1 : t);
/** Weights along one side of a placed tile. */
export function featherProfile(length, feather) {
    const out = new Float32Array(length);
    for (let i = 0; i < length; i++)
        out[i] = featherWeight(Math.min(i / feather, (length - 1 - i) / feather));
    return out;
}
export function placeTile(x, y, tw, th, gx, gy, outWidth, outHeight, tileOut) {
    const left = Math.round(x * gx);
    const top = Math.round(y * gy);
    const dw = Math.min(outWidth, Math.round((x + tw) * gx)) - left;
    const dh = Math.min(outHeight, Math.round((y + th) * gy)) - top;
    const cropLeft = Math.min(Math.round(TILE_PAD * gx), tileOut.width - 1);
    const cropTop = Math.min(Math.round(TILE_PAD * gy), tileOut.height - 1);
    return {
        left,
        top,
        width: Math.min(dw, tileOut.width - cropLeft),
        height: Math.min(dh, tileOut.height - cropTop),
        cropLeft,
        cropTop,
        featherX: Math.max(1, dw / 4),
        featherY: Math.max(1, dh / 4),
    };
}
