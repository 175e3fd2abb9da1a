// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import type { BatchStats } from '../common/pageTypes';
import { defaultExportSettings, type ExportSettings, type SharedImage } from '../library/model';
import { exportBatch, exportSingle, relayAnnotated, type DrawJob, type FlowHost } from './exportFlow';
import { addMark, initialAnnotationState, setListWidth, type AnnotationState } from './marks';
import { outputSizeError } from './layout';
import type { SaveHost } from './save';

const photo = (id: string, name: string, over: Partial<SharedImage> = {}): SharedImage => ({
  id,
  name,
  objectUrl: `blob:${id}`,
  size: 10,
  width: 1000,
  height: 800,
  mimeType: 'image/png',
  ...over,
});

interface FakeHost extends FlowHost {
  stats: BatchStats[];
  files: string[];
  dialogs: string[];
  jobs: { id: string; job: DrawJob }[];
  settings: ExportSettings;
  released: number;
}

function fakeHost(over: { settings?: Partial<ExportSettings>; dialog?: (name: string) => string | null; folder?: string | null; native?: boolean; failWrite?: (path: string) => boolean; failDraw?: (id: string) => string | null } = {}): FakeHost {
  const h: FakeHost = {
    stats: [],
    files: [],
    dialogs: [],
    jobs: [],
    released: 0,
    settings: { ...defaultExportSettings, ...over.settings },
    native: over.native ?? true,
    save: null as unknown as SaveHost,
    async draw(image, job) {
      const failure = over.failDraw?.(image.id);
      if (failure) throw new Error(failure);
      h.jobs.push({ id: image.id, job });
      return { source: { width: 4, height: 4, data: new Uint8Array(64) }, width: 4, height: 4, release: () => void h.released++ };
    },
    loadSettings: () => ({ ...h.settings }),
    saveSettings: (s) => void (h.settings = s),
    selectFolder: async () => (over.folder === undefined ? null : over.folder),
    report: (s) => void h.stats.push(s),
    now: () => 1_700_000_000_000,
  };
  h.save = {
    native: h.native,
    encode: async () => new Uint8Array([1, 2, 3]),
    encodeToFile: async (_s, _t, _q, path) => {
      if (over.failWrite?.(path)) throw new Error('写入失败：Not a directory');
      h.files.push(path);
    },
    write: async (_b, _n, path) => {
      if (over.failWrite?.(path)) throw new Error('写入失败：Not a directory');
      h.files.push(path);
      return true;
    },
    saveDialog: async (name) => {
      h.dialogs.push(name);
      const answer = over.dialog ? over.dialog(name) : null;
      return answer;
    },
    download: (_b, name) => void h.files.push(`download:${name}`),
  };
  return h;
}

function annotate(state: AnnotationState, ...ids: string[]): AnnotationState {
  return ids.reduce((s, id, i) => addMark(s, id, { type: 'point', color: '#e23b3b', text: '新标注', x: 0.5, y: 0.5, size: 15 }, `m${i}`), state);
}

describe('single export', () => {
  it('writes <name>_批注.<ext> into the output folder and counts one success', async () => {
    const host = fakeHost({ settings: { outputFolder: '/out' } });
    const img = photo('a', 'a.jpg', { path: '/src/a.jpg', sourceDir: '/src' });
    expect(await exportSingle(annotate(initialAnnotationState(), 'a'), img, host)).toEqual({ ok: true, canceled: false });
    expect(host.files).toEqual(['/out/a_批注.png']);
    expect(host.stats).toEqual([{ completed: 0, processing: 1, failed: 0, total: 1 }, { completed: 1, processing: 0, failed: 0, total: 1 }]);
    expect(host.released).toBe(1);
  });

  it('answers canceled without a current image', async () => {
    const host = fakeHost();
    expect(await exportSingle(initialAnnotationState(), null, host)).toEqual({ ok: false, canceled: true });
    expect(host.stats).toEqual([]);
  });

  it('keeps a rename base with a dot and adds the extension: scan.2024.png', async () => {
    const host = fakeHost({ settings: { naming: 'rename', renameBase: 'scan.2024' }, dialog: (name) => `/picked/${name}` });
    const img = photo('a', 'a.png');
    expect((await exportSingle(initialAnnotationState(), img, host)).ok).toBe(true);
    expect(host.dialogs).toEqual(['scan.2024.png']);
    expect(host.files).toEqual(['/picked/scan.2024.png']);
  });

  it.each([
    ['a cancelled dialog', {}, { ok: false, canceled: true }, { completed: 0, processing: 0, failed: 0, total: 1 }],
    ['a failed write', { settings: { outputFolder: '/file' }, failWrite: () => true }, { ok: false, canceled: false, error: '导出失败：写入失败：Not a directory' }, { completed: 0, processing: 0, failed: 1, total: 1 }],
    ['a failed load', { failDraw: () => '图片加载失败' }, { ok: false, canceled: false, error: '导出失败：图片加载失败' }, { completed: 0, processing: 0, failed: 1, total: 1 }],
    ['a picture too large', { failDraw: () => outputSizeError(20000, 20000, 'image/png') }, { ok: false, canceled: false, error: '导出失败：导出尺寸 20000×20000 超出上限' }, { completed: 0, processing: 0, failed: 1, total: 1 }],
  ])('%s', async (_name, over, result, last) => {
    const host = fakeHost(over);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const answer = await exportSingle(initialAnnotationState(), photo('a', 'a.png'), host);
    expect(answer).toEqual(result);
    expect(host.stats.at(-1)).toEqual(last);
    expect(host.files).toEqual([]);
  });

  it('saves an overwrite without a disk path under a cleaned name in the fallback folder', async () => {
    const host = fakeHost({ settings: { naming: 'overwrite', outputFolder: '/out' } });
    await exportSingle(initialAnnotationState(), photo('a', 'x\\..\\evil.webp'), host);
    expect(host.files).toEqual(['/out/x..evil_批注.webp']);
  });
});

describe('batch export', () => {
  const lib = [photo('a1', 'a.png', { sourceDir: '/one', path: '/one/a.png' }), photo('b', 'b.png'), photo('a2', 'a.png', { sourceDir: '/two', path: '/two/a.png' })];

  it('exports only annotated images, unique names in one folder, with counters after each image', async () => {
    const host = fakeHost({ settings: { outputFolder: '/out/' } });
    const progress: number[][] = [];
    const result = await exportBatch(annotate(initialAnnotationState(), 'a1', 'a2'), lib, host, (d, t) => progress.push([d, t]));
    expect(result).toEqual({ total: 2, success: 2, failed: 0, canceled: 0 });
    expect(host.files).toEqual(['/out/a_批注.png', '/out/a_批注(1).png']);
    expect(progress).toEqual([[1, 2], [2, 2]]);
    expect(host.stats).toEqual([
      { completed: 0, processing: 1, failed: 0, total: 2 },
      { completed: 1, processing: 1, failed: 0, total: 2 },
      { completed: 2, processing: 1, failed: 0, total: 2 },
      { completed: 2, processing: 0, failed: 0, total: 2 },
    ]);
    expect(host.released).toBe(2);
  });

  it('writes beside each source without renaming names that differ by folder', async () => {
    const host = fakeHost();
    await exportBatch(annotate(initialAnnotationState(), 'a1', 'a2'), lib, host);
    expect(host.files).toEqual(['/one/a_批注.png', '/two/a_批注.png']);
  });

  it('asks once for a folder when an image has none, and stores the answer', async () => {
    const host = fakeHost({ folder: '/chosen' });
    const result = await exportBatch(annotate(initialAnnotationState(), 'a1', 'b'), lib, host);
    expect(result.success).toBe(2);
    expect(host.files).toEqual(['/chosen/a_批注.png', '/chosen/b_批注.png']);
    expect(host.settings.outputFolder).toBe('/chosen');
  });

  it('sets the counters back to zero when the folder question is refused', async () => {
    const host = fakeHost({ folder: null });
    const result = await exportBatch(annotate(initialAnnotationState(), 'b'), lib, host);
    expect(result).toEqual({ total: 1, success: 0, failed: 0, canceled: 1 });
    expect(host.stats.at(-1)).toEqual({ completed: 0, processing: 0, failed: 0, total: 0 });
    expect(host.files).toEqual([]);
  });

  it('counts a failed image and goes on with the next', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const host = fakeHost({ settings: { outputFolder: '/out' }, failDraw: (id) => (id === 'a1' ? '图片加载失败' : null) });
    const result = await exportBatch(annotate(initialAnnotationState(), 'a1', 'a2'), lib, host);
    expect(result).toEqual({ total: 2, success: 1, failed: 1, canceled: 0 });
    expect(host.stats.map((s) => [s.completed, s.failed])).toEqual([[0, 0], [1, 1], [2, 1], [1, 1]]);
  });

  it('draws each image with its own legend width', async () => {
    const host = fakeHost({ settings: { outputFolder: '/out' } });
    const state = setListWidth(annotate(initialAnnotationState(), 'a1', 'a2'), 'a1', 640);
    await exportBatch(state, lib, host);
    expect(host.jobs.map((j) => [j.id, j.job.fixedWidth])).toEqual([['a1', 640], ['a2', null]]);
  });

  it('reports all zeros without annotated images', async () => {
    const host = fakeHost();
    expect(await exportBatch(initialAnnotationState(), lib, host)).toEqual({ total: 0, success: 0, failed: 0, canceled: 0 });
    expect(host.stats).toEqual([{ completed: 0, processing: 0, failed: 0, total: 0 }]);
  });
});

describe('relay', () => {
  it('hands annotated copies named <name>_批注.png and skips the rest', async () => {
    const host = fakeHost();
    const handed: SharedImage[][] = [];
    const progress: number[][] = [];
    const lib = [photo('a', 'a.jpg'), photo('b', 'b.jpg'), photo('c', 'c.webp')];
    const n = await relayAnnotated(annotate(initialAnnotationState(), 'a', 'c'), lib, host, (d, t) => progress.push([d, t]), (i) => handed.push(i), () => 'blob:x');
    expect(n).toBe(2);
    expect(handed[0].map((i) => [i.name, i.library, i.relayFrom, i.mimeType])).toEqual([
      ['a_批注.png', 'relay', 'a', 'image/png'],
      ['c_批注.png', 'relay', 'c', 'image/png'],
    ]);
    expect(progress).toEqual([[0, 2], [1, 2], [2, 2]]);
  });

  it('returns 0 without a progress call when nothing is annotated', async () => {
    const onProgress = vi.fn();
    expect(await relayAnnotated(initialAnnotationState(), [photo('a', 'a.jpg')], fakeHost(), onProgress, vi.fn(), () => '')).toBe(0);
    expect(onProgress).not.toHaveBeenCalled();
  });
});
