// @vitest-environment node
// The engine end to end over onnxruntime-node with the stand-in models: a
// detector that takes dark marks for text (opened in ORT format, as the app
// opens the real one) and a recogniser that reads each dark mark as the
// dictionary's first entry.
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { modelFixtures } from '../../../tests/models/fixtures';
import { toOrtFormat } from '../../../tests/models/ortFormat';
import { modelRegistry } from '../registry';
import { setInferenceBackend } from '../runtime';
import { nodeBackend } from '../testing/nodeBackend';
import { OcrEngine, pointInBox } from './engine';
import { serveOcrWorker } from './worker';
import { OCR_TEXTS } from './types';
const entry = (id) => modelRegistry.find((e) => e.id === id);
const DET = entry('ppocrv5_mobile_det');
const REC = entry('ppocrv5_mobile_rec');
const DICT = Array.from({ length: 100 }, (_, i) => String.fromCodePoint(0x4e00 + i));
const DICT_TEXT = DICT.join('\n');
const ONE = DICT[0];
let files;
let opened;
let released;
function backend(recFile = files.rec) {
    const inner = nodeBackend((e) => (e.id === DET.id ? files.det : recFile), 4);
    return {
        cores: inner.cores,
        async open(e, threads) {
            const s = await inner.open(e, threads);
            opened.push(e.id);
            return { ...s, run: s.run.bind(s), cancel: s.cancel.bind(s), release: () => (released.push(e.id), s.release()) };
        },
    };
}
/** The worker module served in this process: messages go through the same envelopes and port. */
function inProcessWorker() {
    const scope = { onmessage: null, postMessage: (m) => setTimeout(() => worker.onmessage?.({ data: m })) };
    serveOcrWorker(scope);
    const worker = {
        postMessage: (m) => setTimeout(() => scope.onmessage?.({ data: m })),
        onmessage: null,
        onerror: null,
        onmessageerror: null,
        terminate() { },
    };
    return worker;
}
/** White picture with black rectangles [x, y, w, h]. */
function picture(w, h, marks) {
    const data = new Uint8Array(w * h * 4).fill(255);
    for (const [x0, y0, mw, mh] of marks)
        for (let y = y0; y < y0 + mh; y++)
            data.fill(0, (y * w + x0) * 4, (y * w + x0 + mw) * 4);
    for (let i = 3; i < data.length; i += 4)
        data[i] = 255;
    return { width: w, height: h, data };
}
/** A text line of `n` marks 20 px square, 20 px apart, starting at (x, y). */
const words = (n, x, y, size = 20) => Array.from({ length: n }, (_, i) => [x + i * size * 2, y, size, size]);
async function readyEngine(recFile) {
    setInferenceBackend(backend(recFile));
    const engine = new OcrEngine(inProcessWorker);
    await engine.init({ detModel: DET, recModel: REC, dictText: DICT_TEXT });
    return engine;
}
beforeAll(async () => {
    const dir = modelFixtures();
    files = { det: await toOrtFormat(join(dir, 'ocr_det.onnx'), join(dir, 'ocr_det.ort')), rec: join(dir, 'ocr_rec.onnx'), fixed: join(dir, 'ocr_rec_fixed.onnx') };
    vi.spyOn(console, 'info').mockImplementation(() => undefined);
});
afterEach(() => {
    opened = [];
    released = [];
});
afterAll(() => setInferenceBackend(null));
opened = [];
released = [];
describe('OcrEngine.recognize', () => {
    it('reads two lines of a 1920 x 1080 picture top to bottom and reports each step', async () => {
        const engine = await readyEngine();
        const progress = [];
        const r = await engine.recognize({ pixels: picture(1920, 1080, [...words(2, 100, 600, 40), ...words(3, 100, 200, 40)]) }, (p) => progress.push(p));
        expect(r.lines.map((l) => l.text)).toEqual([ONE.repeat(3), ONE.repeat(2)]);
        expect(r).toMatchObject({ width: 1920, height: 1080, mode: 'whole' });
        expect(r.lines[0].box.y1).toBeLessThan(200);
        expect(r.lines[0].box.y2).toBeGreaterThan(240);
        expect(r.lines[0].score).toBeGreaterThan(0.9);
        expect(progress.map((p) => [p.stage, p.done, p.total])).toEqual([
            ['detect', 0, 0],
            ['recognize', 1, 2],
            ['recognize', 2, 2],
            ['done', 2, 2],
        ]);
        expect(progress[1].currentText).toBe(ONE.repeat(3));
    });
    it('gives no lines for a picture without text and still reports done', async () => {
        const engine = await readyEngine();
        const progress = [];
        const r = await engine.recognize({ pixels: picture(300, 200, []) }, (p) => progress.push(p));
        expect(r.lines).toEqual([]);
        expect(progress.at(-1)).toEqual({ stage: 'done', done: 0, total: 0 });
    });
    it('runs a picture 4000 x 2 (a detector side of 0 would fail the model run)', async () => {
        const engine = await readyEngine();
        await expect(engine.recognize({ pixels: picture(4000, 2, []) })).resolves.toMatchObject({ lines: [] });
    });
    it('reads a 30-mark line whole from a strip at its own width; a fixed 320 strip loses marks', async () => {
        const pixels = () => picture(1400, 100, words(30, 50, 40));
        const dynamic = await readyEngine();
        expect((await dynamic.recognize({ pixels: pixels() })).lines.map((l) => l.text)).toEqual([ONE.repeat(30)]);
        const fixed = await readyEngine(files.fixed);
        const squeezed = (await fixed.recognize({ pixels: pixels() })).lines[0].text;
        expect(squeezed.length).toBeLessThan(30);
    });
    it.each([
        ['tops 19 px apart read left to right', 19, [ONE.repeat(2), ONE]],
        ['tops 20 px apart read top to bottom', 20, [ONE, ONE.repeat(2)]],
    ])('regions: %s', async (_n, dy, texts) => {
        const engine = await readyEngine();
        // One mark at the right on top, two at the left lower down.
        const pixels = picture(800, 400, [...words(1, 520, 120), ...words(2, 60, 120 + dy)]);
        const regions = [
            { x1: 500, y1: 100, x2: 600, y2: 160 },
            { x1: 40, y1: 100 + dy, x2: 180, y2: 160 + dy },
        ];
        const r = await engine.recognize({ pixels }, undefined, { mode: 'region', regions });
        expect(r.lines.map((l) => l.text)).toEqual(texts);
        expect(r.mode).toBe('region');
    });
    it('moves the boxes of a region back into the picture and reads nothing outside it', async () => {
        const engine = await readyEngine();
        const pixels = picture(600, 400, [...words(3, 330, 230), ...words(2, 20, 20)]);
        const r = await engine.recognize({ pixels }, undefined, { mode: 'region', regions: [{ x2: 300.5, y2: 200.2, x1: 520.7, y1: 290 }] });
        expect(r.lines.map((l) => l.text)).toEqual([ONE.repeat(3)]);
        const b = r.lines[0].box;
        // The marks span 330..430 x 230..250; the line grows back by 12.5 px.
        expect(b).toMatchObject({ x1: 317, y1: 218, x2: 443, y2: 262 });
    });
    it.each([
        ['a 7 x 100 region alone', [{ x1: 10, y1: 10, x2: 17, y2: 110 }]],
        ['regions wholly outside the picture', [{ x1: -50, y1: -50, x2: -10, y2: -10 }]],
    ])('fails for %s', async (_n, regions) => {
        const engine = await readyEngine();
        await expect(engine.recognize({ pixels: picture(200, 200, []) }, undefined, { mode: 'region', regions })).rejects.toThrow(OCR_TEXTS.badRegions);
    });
    it('reads the whole picture for mode "region" without regions and says "region"', async () => {
        const engine = await readyEngine();
        const r = await engine.recognize({ pixels: picture(400, 200, words(2, 20, 20)) }, undefined, { mode: 'region', regions: [] });
        expect(r.lines.map((l) => l.text)).toEqual([ONE.repeat(2)]);
        expect(r.mode).toBe('region');
    });
    it('stops after line 3 of 10 when cancelled as it ends, and runs again after resetCancel', async () => {
        const engine = await readyEngine();
        const marks = Array.from({ length: 10 }, (_, i) => words(2, 20, 20 + i * 60)).flat();
        const done = [];
        const run = engine.recognize({ pixels: picture(300, 640, marks) }, (p) => {
            if (p.stage !== 'recognize')
                return;
            done.push(p.done);
            if (p.done === 3)
                engine.cancel();
        });
        await expect(run).rejects.toThrow(OCR_TEXTS.canceled);
        expect(done).toEqual([1, 2, 3]);
        engine.resetCancel();
        await expect(engine.recognize({ pixels: picture(300, 640, marks) })).resolves.toMatchObject({ lines: { length: 10 } });
    });
    it('refuses to run before init', async () => {
        await expect(new OcrEngine(inProcessWorker).recognize({ pixels: picture(10, 10, []) })).rejects.toThrow(OCR_TEXTS.notReady);
    });
});
describe('OcrEngine.init', () => {
    it('fails on a dictionary of 99 entries, keeps nothing and releases both sessions', async () => {
        setInferenceBackend(backend());
        const engine = new OcrEngine(inProcessWorker);
        const short = DICT.slice(0, 99).join('\r\n') + '\r\n\r\n';
        await expect(engine.init({ detModel: DET, recModel: REC, dictText: short })).rejects.toThrow(OCR_TEXTS.dictionary(99));
        expect(engine.isReady()).toBe(false);
        expect(released.sort()).toEqual([DET.id, REC.id].sort());
        await engine.init({ detModel: DET, recModel: REC, dictText: DICT_TEXT });
        expect(engine.isReady()).toBe(true);
        expect(opened).toHaveLength(4);
        await engine.dispose();
        expect(engine.isReady()).toBe(false);
        expect(released).toHaveLength(4);
    });
    it('releases the detector when the recogniser cannot open', async () => {
        vi.spyOn(console, 'error').mockImplementation(() => undefined);
        setInferenceBackend(backend(join(files.rec, 'missing.onnx')));
        const engine = new OcrEngine(inProcessWorker);
        await expect(engine.init({ detModel: DET, recModel: REC, dictText: DICT_TEXT })).rejects.toThrow();
        expect(released).toEqual([DET.id]);
    });
});
describe('pointInBox', () => {
    it.each([
        [96, 50, true],
        [95, 50, false],
        [204, 20, true],
        [204.5, 20, false],
    ])('(%d, %d) -> %s with the default margin 4', (x, y, inside) => {
        expect(pointInBox({ x1: 100, y1: 20, x2: 200, y2: 60 }, x, y)).toBe(inside);
    });
});
