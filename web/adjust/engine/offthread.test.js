// The page's side of the pipeline worker without a browser: which failures
// send a picture back to the page road and which reach the caller, how
// errors cross the thread boundary, and the bands that cover a picture.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CanvasTooLargeError, CanvasUnavailableError } from '../../imaging/canvas';
import { defaultModifierConfig } from './config';
import { bandList, PipelineWorker } from './offthread';
import { fromWireError, toWireError } from './pipelineMessages';
/** A stand-in pipeline worker speaking the worker client's envelopes; `sent` lists every request, one-way or not. */
function fakeWorker(behaviour) {
    const worker = {
        sent: [],
        terminated: false,
        onmessage: null,
        onerror: null,
        onmessageerror: null,
        terminate() {
            worker.terminated = true;
        },
        postMessage(message) {
            const { id, request } = message;
            worker.sent.push(request);
            const answer = (value) => setTimeout(() => worker.onmessage?.({ data: { id, ok: true, value } }), 0);
            if (request.kind === 'hello') {
                if (behaviour === 'crash-on-start')
                    setTimeout(() => worker.onerror?.({ message: 'no script' }), 0);
                else
                    answer({ hello: true, ready: behaviour !== 'cannot-draw', reason: 'no 2d' });
            }
            else if (request.kind === 'run') {
                if (behaviour === 'crash-on-run')
                    setTimeout(() => worker.onerror?.({ message: 'worker died' }), 0);
                else if (typeof behaviour === 'object')
                    answer(behaviour.reply(request));
            }
        },
    };
    return worker;
}
function road(worker) {
    return new PipelineWorker(() => worker);
}
const bitmap = () => ({ width: 4, height: 3, close: vi.fn() });
afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
});
describe('PipelineWorker', () => {
    it.each(['cannot-draw', 'crash-on-start', 'crash-on-run'])('a worker that is %s leaves the picture to the page road', async (behaviour) => {
        vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
        const pipeline = road(fakeWorker(behaviour));
        const got = await pipeline.run({ width: 4, height: 3 }, 4, 3, defaultModifierConfig(), new WeakMap());
        expect(got).toBeNull();
        expect(pipeline.failed).toBeInstanceOf(Error);
    });
    it('a worker that dies between two bands fails the picture to the page road; no fresh worker gets the rest of it', async () => {
        // Each band waits a task, so the worker's death lands mid-stream, with no call in flight.
        vi.stubGlobal('createImageBitmap', vi.fn(() => new Promise((r) => setTimeout(() => r(bitmap()), 0))));
        const workers = [];
        const pipeline = new PipelineWorker(() => {
            const w = fakeWorker('ready');
            const post = w.postMessage.bind(w);
            w.postMessage = (message, transfer) => {
                post(message, transfer);
                if (message.request.kind === 'band')
                    w.onerror?.({ message: 'worker died' });
            };
            workers.push(w);
            return w;
        });
        const got = await pipeline.run({ width: 2000, height: 1200 }, 2000, 1200, defaultModifierConfig(), new WeakMap());
        expect(got).toBeNull();
        expect(pipeline.failed).toBeInstanceOf(Error);
        expect(workers).toHaveLength(1);
        expect(workers[0].sent.map((m) => m.kind)).toEqual(['hello', 'begin', 'band']);
    });
    it('a source that cannot become an ImageBitmap goes to the page road, and the worker stays usable', async () => {
        const made = [];
        let calls = 0;
        vi.stubGlobal('createImageBitmap', vi.fn(async () => {
            // The second band fails: the first must not leak.
            if (++calls === 2)
                throw new DOMException('unsupported source', 'InvalidStateError');
            const b = bitmap();
            made.push(b);
            return b;
        }));
        vi.spyOn(console, 'warn').mockImplementation(() => undefined);
        const worker = fakeWorker('ready');
        const pipeline = road(worker);
        const got = await pipeline.run({ width: 2000, height: 1000 }, 2000, 1000, defaultModifierConfig(), new WeakMap());
        expect(got).toBeNull();
        expect(worker.sent.map((m) => m.kind)).toEqual(['hello', 'begin', 'band']);
        expect(worker.sent[2]).toMatchObject({ kind: 'band', bitmap: made[0] });
        expect(pipeline.failed).toBeNull();
    });
    it.each([
        ['a canvas beyond the limit', new CanvasTooLargeError(20000, 20000), CanvasTooLargeError, '20000 × 20000'],
        ['any other failure of the picture', Object.assign(new Error('图片尚未加载完成'), { name: 'EncodingError' }), Error, '图片尚未加载完成'],
    ])('%s reaches the caller as the page road throws it', async (_, err, type, text) => {
        vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
        const pipeline = road(fakeWorker({ reply: () => ({ ok: false, error: toWireError(err) }) }));
        const run = pipeline.run({ width: 4, height: 3 }, 4, 3, defaultModifierConfig(), new WeakMap());
        await expect(run).rejects.toBeInstanceOf(type);
        await expect(run).rejects.toMatchObject({ name: err.name, message: expect.stringContaining(text) });
        expect(pipeline.failed).toBeNull();
    });
    it('a worker out of canvas memory is ended and the picture goes to the page road, never back unpainted', async () => {
        vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
        vi.spyOn(console, 'warn').mockImplementation(() => undefined);
        const worker = fakeWorker({ reply: () => ({ ok: false, error: toWireError(new CanvasUnavailableError(4, 3)) }) });
        const pipeline = road(worker);
        const src = { width: 4, height: 3 };
        expect(await pipeline.run(src, 4, 3, defaultModifierConfig(), new WeakMap())).toBeNull();
        expect(worker.terminated).toBe(true);
        expect(pipeline.failed).toBeInstanceOf(Error);
        expect(await pipeline.runPixels(src, 4, 3, defaultModifierConfig(), new WeakMap(), null)).toBeNull();
    });
    it('a pixel request asks for rows, refills the buffer it is handed, and returns the rows as they came', async () => {
        vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
        const rows = new Uint8ClampedArray([9, 8, 7, 128, 1, 2, 3, 0]);
        const worker = fakeWorker({
            reply: () => ({ ok: true, result: { kind: 'pixels', pixels: rows.slice().buffer, width: 2, height: 1 }, edge: null, kernelWorkers: 3 }),
        });
        const pipeline = road(worker);
        const reuse = new ArrayBuffer(8);
        const got = await pipeline.runPixels({ width: 2, height: 1 }, 2, 1, defaultModifierConfig(), new WeakMap(), reuse);
        expect(worker.sent.at(-1)).toMatchObject({ kind: 'run', want: 'pixels', spare: reuse });
        expect(got).toEqual({ width: 2, height: 1, data: rows });
        expect(pipeline.kernelWorkers).toBe(3);
    });
    it('sends the size, then every band in its own message, then the configuration with the page’s edge scan', async () => {
        vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
        const worker = fakeWorker({ reply: () => ({ ok: false, error: { name: 'Error', message: 'stop here' } }) });
        const pipeline = road(worker);
        const scan = { tolerance: 12, ratios: { top: 0.1, right: 0, bottom: 0, left: 0 } };
        const source2 = { width: 2000, height: 1200 };
        await expect(pipeline.run(source2, 2000, 1200, defaultModifierConfig(), new WeakMap([[source2, scan]]))).rejects.toThrow('stop here');
        expect(worker.sent.map((m) => (m.kind === 'band' ? m.y : m.kind))).toEqual(['hello', 'begin', 0, 500, 1000, 'run']);
        expect(worker.sent[1]).toMatchObject({ width: 2000, height: 1200 });
        expect(worker.sent[5]).toMatchObject({ kind: 'run', edge: scan, spare: null, want: 'canvas' });
    });
});
describe('wire errors', () => {
    it.each([
        [new CanvasTooLargeError(17000, 16000), 'CanvasTooLargeError'],
        [new CanvasUnavailableError(6000, 4000), 'CanvasUnavailableError'],
        [Object.assign(new Error('blank'), { name: 'SecurityError' }), 'SecurityError'],
        ['a thrown string', 'Error'],
    ])('%s keeps its name and text', (err, name) => {
        const back = fromWireError(structuredClone(toWireError(err)));
        expect(back.name).toBe(name);
        expect(back.message).toBe(err instanceof Error ? err.message : String(err));
    });
});
describe('bandList', () => {
    it.each([
        [6000, 4000, 1_000_000, 166, 25],
        [3000, 1, 1_000_000, 1, 1],
        // A row wider than the budget still makes one-row bands, never zero rows.
        [2_000_000, 3, 1_000_000, 1, 3],
        [100, 250, 1000, 10, 25],
    ])('%s × %s at %s pixels a band: %s rows, %s bands covering every row once', (w, h, max, rows, count) => {
        const list = bandList(w, h, max);
        expect(list).toHaveLength(count);
        expect(list[0]).toEqual([0, Math.min(h, rows)]);
        list.forEach(([a, b], i) => {
            expect(a).toBe(i === 0 ? 0 : list[i - 1][1]);
            expect(b).toBeGreaterThan(a);
        });
        expect(list[list.length - 1][1]).toBe(h);
    });
});
