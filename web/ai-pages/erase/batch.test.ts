// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { ModelEntry } from '../../ai';
import { defaultExportSettings, type ExportSettings, type SharedImage } from '../../library/model';
import { eraseWithMaskBatch, type BatchReport, type EraseBatchDeps } from './batch';
import type { MaskPlane } from './model';

interface FakeCanvas {
  width: number;
  height: number;
  tag: string;
}

const model: ModelEntry = { id: 'lama_remove', name: 'LaMa', description: '', sizeBytes: 1, sha256: '', url: '', file: 'l.onnx', targetScale: 0, usage: 'remove' };

const image = (name: string, width: number, height: number, path?: string): SharedImage => ({
  id: `id-${name}`,
  name,
  objectUrl: `blob:${name}`,
  size: 1,
  width,
  height,
  mimeType: 'image/jpeg',
  ...(path ? { path, sourceDir: path.slice(0, path.lastIndexOf('/')) } : {}),
});

function fakes(options: { failRun?: string; failWrite?: string; failLoad?: string; slowWrite?: boolean } = {}) {
  const events: string[] = [];
  const masks: { width: number; height: number; marked: number }[] = [];
  let live = 0;
  // Results made and not yet given back.
  let results = 0;
  const tagOf = new WeakMap<object, string>();
  const deps: EraseBatchDeps<FakeCanvas> = {
    loadImage: async (img) => {
      if (img.name === options.failLoad) throw new Error('图片加载失败');
      live++;
      return { width: img.width, height: img.height, tag: img.name };
    },
    runInpaint: async (_e, img, mask, opts) => {
      if (opts.feather !== undefined) throw new Error('a batch leaves the feather to the engine');
      if (img.tag === options.failRun) throw new Error('还没有标记要去掉的区域');
      const marked = mask.alpha.filter((a) => a > 127).length;
      masks.push({ width: mask.width, height: mask.height, marked });
      events.push(`run ${img.tag}`);
      opts.onProgress?.(0.5);
      const pixels = { width: img.width, height: img.height, data: new Uint8ClampedArray(4) };
      tagOf.set(pixels, `out-${img.tag}`);
      results++;
      return { pixels };
    },
    encode: async (px, type) => {
      events.push(`encode ${tagOf.get(px)} ${type}`);
      return new Uint8Array([137, 80, 78, 71]);
    },
    encodeToFile: async (px, type, quality, path) => {
      if (tagOf.get(px) === `out-${options.failWrite}`) throw new Error('disk full');
      // Written while the batch holds at most the next image's picture, and no other result.
      events.push(`write ${path} ${type} ${quality} live=${live} results=${results}`);
      if (options.slowWrite) {
        await new Promise((r) => setTimeout(r, 5));
        events.push(`written ${path}`);
      }
    },
    release: () => {
      live--;
    },
    recycle: () => {
      results--;
    },
    end: () => {
      events.push('end');
    },
    objectUrl: () => 'blob:result',
    now: () => 0,
    yieldLoop: async () => undefined,
  };
  return { deps, events, masks, liveCount: () => live, resultCount: () => results };
}

const mask: MaskPlane = { width: 4, height: 2, alpha: new Uint8Array([0, 0, 255, 255, 0, 0, 0, 0]) };
const settings = (over: Partial<ExportSettings> = {}): ExportSettings => ({ ...defaultExportSettings, ...over });
const noLog = () => undefined;

describe('eraseWithMaskBatch', () => {
  it('writes each result as it finishes, named in order, with the mask stretched to each image', async () => {
    const f = fakes();
    const reports: BatchReport[] = [];
    const images = [image('a.jpg', 1000, 500, '/p/a.jpg'), image('b.png', 2000, 2000, '/p/b.png'), image('c.webp', 30, 20)];
    const result = await eraseWithMaskBatch({ images, mask, model, onProgress: (r) => reports.push(r), folder: '/chosen', settings: settings(), quality: 0.92, upsertRelayImages: () => undefined, deps: f.deps, log: noLog });
    expect(result).toEqual({ ok: 3, failed: 0, total: 3 });
    expect(f.events.filter((e) => e.startsWith('write'))).toEqual([
      'write /p/a_消除.png image/png 0.92 live=1 results=1',
      'write /p/b_消除.png image/png 0.92 live=1 results=1',
      'write /chosen/c_消除.png image/png 0.92 live=0 results=1',
    ]);
    // The right half of the mask's top row, at each image's size.
    expect(f.masks).toEqual([{ width: 1000, height: 500, marked: 500 * 250 }, { width: 2000, height: 2000, marked: 1000 * 1000 }, { width: 30, height: 20, marked: 15 * 10 }]);
    expect(f.liveCount()).toBe(0);
    expect(f.resultCount()).toBe(0);
    expect(reports[0]).toEqual({ done: 0, total: 3, currentName: 'a.jpg', p: 0, avgMs: null });
    expect(reports.at(-1)).toEqual({ done: 3, total: 3, currentName: '', p: 0, avgMs: null });
  });

  it('writes an overwrite to the source path in the source format and a missing place as a failure', async () => {
    const f = fakes();
    const images = [image('a.jpg', 10, 10, '/p/a.jpg'), image('dropped.png', 10, 10)];
    const result = await eraseWithMaskBatch({ images, mask, model, onProgress: noLog, folder: '', settings: settings({ naming: 'overwrite', format: 'png' }), quality: 0.8, upsertRelayImages: () => undefined, deps: f.deps, log: noLog });
    expect(f.events.filter((e) => e.startsWith('write'))).toEqual(['write /p/a.jpg image/jpeg 0.8 live=1 results=1']);
    expect(result).toEqual({ ok: 1, failed: 1, total: 2 });
  });

  it('counts a failed run and a failed write and goes on', async () => {
    const f = fakes({ failRun: 'a.jpg', failWrite: 'b.jpg' });
    const images = [image('a.jpg', 10, 10), image('b.jpg', 10, 10), image('c.jpg', 10, 10)];
    const result = await eraseWithMaskBatch({ images, mask, model, onProgress: noLog, folder: '/out/', settings: settings(), quality: 1, upsertRelayImages: () => undefined, deps: f.deps, log: noLog });
    expect(result).toEqual({ ok: 1, failed: 2, total: 3 });
    expect(f.events.filter((e) => e.startsWith('write')).at(-1)).toBe('write /out/c_消除.png image/png 1 live=0 results=1');
    // The failed write's result is given back too.
    expect(f.liveCount()).toBe(0);
    expect(f.resultCount()).toBe(0);
  });

  it('runs the next image while the last one is written, one write at a time and in order', async () => {
    const f = fakes({ slowWrite: true });
    const images = [image('a.jpg', 10, 10), image('b.jpg', 10, 10), image('c.jpg', 10, 10)];
    const result = await eraseWithMaskBatch({ images, mask, model, onProgress: noLog, folder: '/o', settings: settings(), quality: 1, upsertRelayImages: () => undefined, deps: f.deps, log: noLog });
    expect(result).toEqual({ ok: 3, failed: 0, total: 3 });
    expect(f.events.map((e) => e.replace(/ image.*$/, ''))).toEqual([
      'run a.jpg',
      'write /o/a_消除.png',
      'run b.jpg',
      'written /o/a_消除.png',
      'write /o/b_消除.png',
      'run c.jpg',
      'written /o/b_消除.png',
      'write /o/c_消除.png',
      'written /o/c_消除.png',
      'end',
    ]);
    expect(f.liveCount()).toBe(0);
    expect(f.resultCount()).toBe(0);
  });

  it('counts an image that could not be read at its turn and goes on', async () => {
    const f = fakes({ failLoad: 'b.jpg' });
    const reports: BatchReport[] = [];
    const images = [image('a.jpg', 10, 10), image('b.jpg', 10, 10), image('c.jpg', 10, 10)];
    const result = await eraseWithMaskBatch({ images, mask, model, onProgress: (r) => reports.push(r), folder: '/o', settings: settings(), quality: 1, upsertRelayImages: () => undefined, deps: f.deps, log: noLog });
    expect(result).toEqual({ ok: 2, failed: 1, total: 3 });
    expect(f.events.filter((e) => e.startsWith('run'))).toEqual(['run a.jpg', 'run c.jpg']);
    expect(reports.filter((r) => r.p === 0).map((r) => [r.done, r.currentName])).toEqual([
      [0, 'a.jpg'],
      [1, 'b.jpg'],
      [2, 'c.jpg'],
      [3, ''],
    ]);
    expect(f.liveCount()).toBe(0);
  });

  it('relays PNG results whose record says PNG, whatever the export format', async () => {
    const f = fakes();
    let relayed: readonly SharedImage[] = [];
    const images = [image('a.jpg', 10, 10), image('b.jpg', 12, 8)];
    const result = await eraseWithMaskBatch({ images, mask, model, onProgress: noLog, settings: settings({ format: 'jpg' }), quality: 0.5, upsertRelayImages: (r) => (relayed = r), deps: f.deps, log: noLog });
    expect(result).toEqual({ ok: 2, failed: 0, total: 2 });
    expect(f.events.filter((e) => e.startsWith('encode'))).toEqual(['encode out-a.jpg image/png', 'encode out-b.jpg image/png']);
    expect(relayed.map((r) => [r.name, r.mimeType, r.sourceBlob?.type, r.library, r.relayFrom, r.width, r.height])).toEqual([
      ['a_消除', 'image/png', 'image/png', 'relay', 'id-a.jpg', 10, 10],
      ['b_消除', 'image/png', 'image/png', 'relay', 'id-b.jpg', 12, 8],
    ]);
  });

  it.each([
    ['no mask', null, model, 1],
    ['an empty mask', { width: 0, height: 0, alpha: new Uint8Array() }, model, 1],
    ['no model', mask, null, 1],
    ['no images', mask, model, 0],
  ] as const)('does nothing with %s', async (_name, m, entry, count) => {
    const f = fakes();
    const images = count ? [image('a.jpg', 10, 10)] : [];
    const result = await eraseWithMaskBatch({ images, mask: m, model: entry, onProgress: noLog, folder: '/o', settings: settings(), quality: 1, upsertRelayImages: () => undefined, deps: f.deps, log: noLog });
    expect(result).toEqual({ ok: 0, failed: 0, total: 0 });
    expect(f.events).toEqual([]);
  });
});
