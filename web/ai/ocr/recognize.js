// The five steps of one recognition, over any way of running the two
// models: the worker reaches them through the page, tests through
// onnxruntime-node. Everything between the model runs happens here.
import { decodeCtc } from './ctc';
import { boxesFromMap, detectionInput } from './detection';
import { sampleStrip, STRIP_HEIGHT, stripWidth } from './strip';
import { OCR_TEXTS } from './types';
const MIN_REGION_SIDE = 8;
const SAME_ROW_PX = 20;
/** Regions ordered, clamped to the picture, without those under 1 px or narrower or lower than 8 px, in reading order. */
export function normalizeRegions(regions, width, height) {
    const kept = [];
    for (const r of regions) {
        const x1 = Math.max(0, Math.min(width, Math.min(r.x1, r.x2)));
        const x2 = Math.max(0, Math.min(width, Math.max(r.x1, r.x2)));
        const y1 = Math.max(0, Math.min(height, Math.min(r.y1, r.y2)));
        const y2 = Math.max(0, Math.min(height, Math.max(r.y1, r.y2)));
        if (!(x2 - x1 >= 1 && y2 - y1 >= 1))
            continue;
        if (x2 - x1 < MIN_REGION_SIDE || y2 - y1 < MIN_REGION_SIDE)
            continue;
        kept.push({ x1, y1, x2, y2 });
    }
    // Not transitive (three regions 15 px apart in a staircase), but it is
    // the order users see in the result: kept as it is.
    return kept.sort((a, b) => (Math.abs(a.y1 - b.y1) < SAME_ROW_PX ? a.x1 - b.x1 : a.y1 - b.y1));
}
function cutOut(p, x, y, w, h) {
    const data = new Uint8Array(w * h * 4);
    for (let row = 0; row < h; row++) {
        const from = ((y + row) * p.width + x) * 4;
        data.set(p.data.subarray(from, from + w * 4), row * w * 4);
    }
    return { width: w, height: h, data };
}
async function detect(p, models) {
    const input = detectionInput(p);
    const out = await models.detect(input.data, [1, 3, input.height, input.width]);
    const mapH = out.dims[out.dims.length - 2];
    const mapW = out.dims[out.dims.length - 1];
    if (!(mapW > 0 && mapH > 0) || out.data.length < mapW * mapH)
        throw new Error('文字检测模型的输出形状异常');
    return boxesFromMap(out.data, mapW, mapH, mapW / p.width, mapH / p.height, p.width, p.height);
}
function moved(box, dx, dy) {
    const b = { ...box, x1: box.x1 + dx, y1: box.y1 + dy, x2: box.x2 + dx, y2: box.y2 + dy };
    if (box.quad)
        b.quad = box.quad.map((q) => ({ x: q.x + dx, y: q.y + dy }));
    return b;
}
export async function runOcr(pixels, models, dict, options = {}, onProgress) {
    const start = performance.now();
    const mode = options.mode ?? 'whole';
    onProgress?.({ stage: 'detect', done: 0, total: 0 });
    let boxes = [];
    let detStart = start;
    if (mode === 'region' && options.regions && options.regions.length > 0) {
        const regions = normalizeRegions(options.regions, pixels.width, pixels.height);
        if (regions.length === 0)
            throw new Error(OCR_TEXTS.badRegions);
        detStart = performance.now();
        for (const r of regions) {
            const x = Math.floor(r.x1);
            const y = Math.floor(r.y1);
            const cut = cutOut(pixels, x, y, Math.ceil(r.x2) - x, Math.ceil(r.y2) - y);
            for (const b of await detect(cut, models))
                boxes.push(moved(b, x, y));
        }
    }
    else {
        boxes = await detect(pixels, models);
    }
    const detMs = performance.now() - detStart;
    const recStart = performance.now();
    const lines = [];
    for (const box of boxes) {
        if (models.canceled?.())
            throw new Error(OCR_TEXTS.canceled);
        const { width, content } = stripWidth(box, models.recDynamic);
        const strip = sampleStrip(pixels, box, width, content);
        const out = await models.recognize(strip, [1, 3, STRIP_HEIGHT, width]);
        const [, steps, classes] = out.dims.length === 3 ? out.dims : [1, out.dims[0], out.dims[1]];
        if (!(steps > 0 && classes > 0) || out.data.length < steps * classes)
            throw new Error('文字识别模型的输出形状异常');
        const line = decodeCtc(out.data, steps, classes, dict);
        lines.push({ box, ...line });
        onProgress?.({ stage: 'recognize', done: lines.length, total: boxes.length, currentText: line.text });
    }
    const recMs = performance.now() - recStart;
    onProgress?.({ stage: 'done', done: boxes.length, total: boxes.length });
    return { lines, width: pixels.width, height: pixels.height, durationMs: performance.now() - start, detMs, recMs, mode };
}
