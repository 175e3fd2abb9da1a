// The page's side of the pipeline worker without a browser: which failures
// send a picture back to the page road and which reach the caller, how
// errors cross the thread boundary, and the bands that cover a picture.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CanvasTooLargeError, CanvasUnavailableError } from '../../imaging/canvas';
import { defaultModifierConfig } from './config';
import { bandList, PipelineWorker, type PipelinePort } from './offthread';
import { fromWireError, toWireError, type PipelineReply, type PipelineRequest } from './pipelineMessages';

type RunRequest = Extract<PipelineRequest, { kind: 'run' }>;
type Behaviour = 'ready' | 'cannot-draw' | 'crash-on-start' | 'crash-on-run' | { reply: (req: RunRequest) => PipelineReply };

function fakePort(behaviour: Behaviour): PipelinePort & { sent: PipelineRequest[] } {
  const port: PipelinePort & { sent: PipelineRequest[] } = {
    sent: [],
    onmessage: null,
    onerror: null,
    terminate() {},
    postMessage(req) {
      port.sent.push(req);
      if (req.kind !== 'run') return;
      setTimeout(() => {
        if (behaviour === 'crash-on-run') port.onerror?.({ message: 'worker died' });
        else if (typeof behaviour === 'object') port.onmessage?.({ data: behaviour.reply(req) });
      }, 0);
    },
  };
  setTimeout(() => {
    if (behaviour === 'crash-on-start') port.onerror?.({ message: 'no script' });
    else port.onmessage?.({ data: { hello: true, ready: behaviour !== 'cannot-draw', reason: 'no 2d' } });
  }, 0);
  return port;
}

const bitmap = () => ({ width: 4, height: 3, close: vi.fn() }) as unknown as ImageBitmap;

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('PipelineWorker', () => {
  it.each(['cannot-draw', 'crash-on-start', 'crash-on-run'] as const)('a worker that is %s leaves the picture to the page road', async (behaviour) => {
    vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
    const road = new PipelineWorker(fakePort(behaviour));
    const got = await road.run({ width: 4, height: 3 } as unknown as CanvasImageSource, 4, 3, defaultModifierConfig(), new WeakMap());
    expect(got).toBeNull();
    expect(road.failed).toBeInstanceOf(Error);
  });

  it('a source that cannot become an ImageBitmap goes to the page road, and the worker stays usable', async () => {
    const made: ImageBitmap[] = [];
    let calls = 0;
    vi.stubGlobal(
      'createImageBitmap',
      vi.fn(async () => {
        // The second band fails: the first must not leak.
        if (++calls === 2) throw new DOMException('unsupported source', 'InvalidStateError');
        const b = bitmap();
        made.push(b);
        return b;
      }),
    );
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const port = fakePort('ready');
    const road = new PipelineWorker(port);
    const got = await road.run({ width: 2000, height: 1000 } as unknown as CanvasImageSource, 2000, 1000, defaultModifierConfig(), new WeakMap());
    expect(got).toBeNull();
    expect(port.sent.map((m) => m.kind)).toEqual(['begin', 'band']);
    expect(port.sent[1]).toMatchObject({ kind: 'band', bitmap: made[0] });
    expect(road.failed).toBeNull();
  });

  it.each([
    ['a canvas beyond the limit', new CanvasTooLargeError(20000, 20000), CanvasTooLargeError, '20000 × 20000'],
    ['any other failure of the picture', Object.assign(new Error('图片尚未加载完成'), { name: 'EncodingError' }), Error, '图片尚未加载完成'],
  ])('%s reaches the caller as the page road throws it', async (_, err, type, text) => {
    vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
    const road = new PipelineWorker(fakePort({ reply: (req) => ({ id: req.id, ok: false, error: toWireError(err) }) }));
    const run = road.run({ width: 4, height: 3 } as unknown as CanvasImageSource, 4, 3, defaultModifierConfig(), new WeakMap());
    await expect(run).rejects.toBeInstanceOf(type);
    await expect(run).rejects.toMatchObject({ name: err.name, message: expect.stringContaining(text) });
    expect(road.failed).toBeNull();
  });

  it('a worker out of canvas memory is ended and the picture goes to the page road, never back unpainted', async () => {
    vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const port = fakePort({ reply: (req) => ({ id: req.id, ok: false, error: toWireError(new CanvasUnavailableError(4, 3)) }) });
    const terminate = vi.spyOn(port, 'terminate');
    const road = new PipelineWorker(port);
    const src = { width: 4, height: 3 } as unknown as CanvasImageSource;
    expect(await road.run(src, 4, 3, defaultModifierConfig(), new WeakMap())).toBeNull();
    expect(terminate).toHaveBeenCalled();
    expect(road.failed).toBeInstanceOf(Error);
    expect(await road.runPixels(src, 4, 3, defaultModifierConfig(), new WeakMap(), null)).toBeNull();
  });

  it('a pixel request asks for rows, refills the buffer it is handed, and returns the rows as they came', async () => {
    vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
    const rows = new Uint8ClampedArray([9, 8, 7, 128, 1, 2, 3, 0]);
    const port = fakePort({
      reply: (req) => ({ id: req.id, ok: true, result: { kind: 'pixels', pixels: rows.slice().buffer, width: 2, height: 1 }, edge: null, kernelWorkers: 3 }),
    });
    const road = new PipelineWorker(port);
    const reuse = new ArrayBuffer(8);
    const got = await road.runPixels({ width: 2, height: 1 } as unknown as CanvasImageSource, 2, 1, defaultModifierConfig(), new WeakMap(), reuse);
    expect(port.sent.at(-1)).toMatchObject({ kind: 'run', want: 'pixels', spare: reuse });
    expect(got).toEqual({ width: 2, height: 1, data: rows });
    expect(road.kernelWorkers).toBe(3);
  });

  it('sends the size, then every band in its own message, then the configuration with the page’s edge scan', async () => {
    vi.stubGlobal('createImageBitmap', vi.fn(async () => bitmap()));
    const port = fakePort({ reply: (req) => ({ id: req.id, ok: false, error: { name: 'Error', message: 'stop here' } }) });
    const road = new PipelineWorker(port);
    const scan = { tolerance: 12, ratios: { top: 0.1, right: 0, bottom: 0, left: 0 } };
    const source2 = { width: 2000, height: 1200 } as unknown as CanvasImageSource;
    await expect(road.run(source2, 2000, 1200, defaultModifierConfig(), new WeakMap([[source2 as object, scan]]))).rejects.toThrow('stop here');
    expect(port.sent.map((m) => (m.kind === 'band' ? m.y : m.kind))).toEqual(['begin', 0, 500, 1000, 'run']);
    expect(port.sent[0]).toMatchObject({ width: 2000, height: 1200 });
    expect(port.sent[4]).toMatchObject({ kind: 'run', edge: scan, spare: null, want: 'canvas' });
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
