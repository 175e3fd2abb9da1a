// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BatchStats } from '../../common/pageTypes';
import type { EncodeType } from '../../framework';
import { defaultExportSettings, planExportFile, type ExportSettings, type SharedImage } from '../../library/model';
import {
  batchTarget,
  exportCurrent,
  NO_PLACE,
  relayUpscaled,
  runBatch,
  stashUpscaled,
  type BatchHooks,
  type UpscaledPicture,
  type UpscaleFlowHost,
} from './flows';

const image = (id: string, extra: Partial<SharedImage> = {}): SharedImage => ({
  id,
  name: `${id}.jpg`,
  objectUrl: `blob:${id}`,
  size: 10,
  width: 60,
  height: 40,
  mimeType: 'image/jpeg',
  ...extra,
});

const onDisk = (id: string) => image(id, { path: `/photos/${id}.jpg`, sourceDir: '/photos' });

interface Fake extends UpscaleFlowHost {
  files: Map<string, string>;
  encoded: EncodeType[];
  downloads: string[];
  dialogs: string[];
  stats: BatchStats[];
  saved: ExportSettings[];
  released: number;
}

function fakeHost(settings: Partial<ExportSettings> = {}, over: Partial<UpscaleFlowHost> = {}): Fake {
  let t = 0;
  const host: Fake = {
    native: true,
    files: new Map(),
    encoded: [],
    downloads: [],
    dialogs: [],
    stats: [],
    saved: [],
    released: 0,
    upscale: async (img) => picture(img),
    encode: async (_s, type) => {
      host.encoded.push(type);
      return new Uint8Array([1, 2, 3]);
    },
    encodeToFile: async (_s, type, _q, path) => {
      host.encoded.push(type);
      host.files.set(path, `${type} by host`);
    },
    write: async (bytes, path) => {
      host.files.set(path, `${bytes.length} bytes`);
    },
    saveDialog: async (name, filter, ext) => {
      host.dialogs.push(`${name}|${filter}|${ext}`);
      return null;
    },
    download: (_b, name) => host.downloads.push(name),
    selectFolder: async () => {
      host.dialogs.push('folder');
      return '/chosen';
    },
    loadSettings: () => ({ ...defaultExportSettings, ...settings }),
    saveSettings: (s) => host.saved.push(s),
    report: (s) => host.stats.push({ ...s }),
    now: () => (t += 100),
    ...over,
  };
  function picture(img: SharedImage): UpscaledPicture {
    return { source: { width: img.width * 2, height: img.height * 2, data: new Uint8Array(0) }, width: img.width * 2, height: img.height * 2, opaque: true, release: () => host.released++ };
  }
  return host;
}

const cached = (host: Fake) => () => host.upscale(image('x'));
let alerts: string[];
const alert = (t: string) => alerts.push(t);

beforeEach(() => {
  alerts = [];
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('single export per plan', () => {
  it.each<[string, Partial<ExportSettings>, SharedImage, string, string]>([
    ['default naming beside the source', {}, onDisk('a'), '/photos/a_放大.png', 'image/png by host'],
    ['a chosen folder, joined with "/"', { outputFolder: '/out', format: 'webp' }, onDisk('a'), '/out/a_放大.webp', 'image/webp by host'],
    ['a folder that already ends with "/"', { outputFolder: '/out/', format: 'jpg' }, onDisk('a'), '/out/a_放大.jpg', 'image/jpeg by host'],
    ['overwrite writes exactly the source path', { naming: 'overwrite' }, onDisk('a'), '/photos/a.jpg', 'image/jpeg by host'],
    // The host encoder needs the type's extension: a source in another format is replaced with the bytes.
    ['overwrite of a BMP source writes its path as bytes', { naming: 'overwrite' }, image('b', { name: 'b.bmp', path: '/p/b.bmp', sourceDir: '/p' }), '/p/b.bmp', '3 bytes'],
  ])('%s', async (_name, settings, img, path, how) => {
    const host = fakeHost(settings);
    expect(await exportCurrent(img, cached(host), host, alert)).toBe(true);
    expect([...host.files]).toEqual([[path, how]]);
    expect(host.stats.at(-1)).toEqual({ completed: 1, processing: 0, failed: 0, total: 1 });
  });

  it('asks with the save dialog when the plan names no place, and writes what it chose', async () => {
    const host = fakeHost({ format: 'jpg' }, {
      saveDialog: async (name, filter, ext) => {
        host.dialogs.push(`${name}|${filter}|${ext}`);
        return '/picked/here.jpg';
      },
    });
    expect(await exportCurrent(image('d'), cached(host), host, alert)).toBe(true);
    expect(host.dialogs).toEqual(['d_放大.jpg|JPEG|jpeg']);
    expect([...host.files.keys()]).toEqual(['/picked/here.jpg']);
  });

  it('an overwrite without a source path asks too (it cannot overwrite)', async () => {
    const host = fakeHost({ naming: 'overwrite' });
    expect(await exportCurrent(image('d'), cached(host), host, alert)).toBe(false);
    expect(host.dialogs).toEqual(['d.jpg|JPEG|jpeg']);
    expect(host.stats.at(-1)).toEqual({ completed: 0, processing: 0, failed: 0, total: 0 });
    expect(host.files.size).toBe(0);
  });

  it('offers a download when the dialog cannot be used, and outside the app', async () => {
    const noDialog = fakeHost({}, { saveDialog: () => Promise.reject(new Error('no dialog')) });
    expect(await exportCurrent(image('d'), cached(noDialog), noDialog, alert)).toBe(true);
    expect(noDialog.downloads).toEqual(['d_放大.png']);
    const browser = fakeHost({ outputFolder: '/out' }, { native: false });
    expect(await exportCurrent(onDisk('e'), cached(browser), browser, alert)).toBe(true);
    expect(browser.downloads).toEqual(['e_放大.png']);
    expect(browser.files.size).toBe(0);
  });

  it('alerts with an ASCII colon and counts a failure', async () => {
    const host = fakeHost({}, { encodeToFile: () => Promise.reject(new Error('磁盘已满')) });
    expect(await exportCurrent(onDisk('a'), cached(host), host, alert)).toBe(false);
    expect(alerts).toEqual(['导出失败: 磁盘已满']);
    expect(host.stats.at(-1)).toEqual({ completed: 0, processing: 0, failed: 1, total: 1 });
  });

  it('does nothing without a selection', async () => {
    const host = fakeHost();
    expect(await exportCurrent(null, cached(host), host, alert)).toBe(false);
    expect(host.stats).toEqual([]);
  });
});

function hooks(): BatchHooks & { started: string[]; progress: string[] } {
  const h = {
    started: [] as string[],
    progress: [] as string[],
    imageStart: (i: number, n: number, name: string) => h.started.push(`${i}/${n} ${name}`),
    engineProgress: () => undefined,
    imageDone: () => undefined,
    onProgress: (d: number, n: number) => h.progress.push(`${d}/${n}`),
  };
  return h;
}

describe('batch', () => {
  it('asks once for a folder for the images without a place, and keeps it in the settings', async () => {
    const host = fakeHost();
    const result = await runBatch([image('a'), onDisk('b'), image('c')], host, hooks());
    expect(host.dialogs).toEqual(['folder']);
    expect(host.saved.map((s) => s.outputFolder)).toEqual(['/chosen']);
    expect([...host.files.keys()]).toEqual(['/chosen/a_放大.png', '/photos/b_放大.png', '/chosen/c_放大.png']);
    expect(result).toEqual({ success: 3, failed: 0, total: 3, canceled: 0 });
  });

  it('asks nothing when every image has a folder', async () => {
    const host = fakeHost();
    await runBatch([onDisk('a'), onDisk('b')], host, hooks());
    expect(host.dialogs).toEqual([]);
    expect([...host.files.keys()]).toEqual(['/photos/a_放大.png', '/photos/b_放大.png']);
  });

  it('a cancelled folder question cancels the run and writes nothing', async () => {
    const host = fakeHost({}, { selectFolder: async () => null });
    expect(await runBatch([image('a')], host, hooks())).toEqual({ success: 0, failed: 0, total: 0, canceled: 1 });
    expect(host.stats).toEqual([{ completed: 0, processing: 0, failed: 0, total: 0 }]);
    expect(host.files.size).toBe(0);
  });

  it('a failed image is counted and the run goes on', async () => {
    const host = fakeHost();
    const base = host.upscale;
    host.upscale = (img, p) => (img.id === 'b' ? Promise.reject(new Error('图片加载失败: blob:b')) : base(img, p));
    const h = hooks();
    const result = await runBatch([onDisk('a'), onDisk('b'), onDisk('c')], host, h);
    expect(result).toEqual({ success: 2, failed: 1, total: 3, canceled: 0 });
    expect([...host.files.keys()]).toEqual(['/photos/a_放大.png', '/photos/c_放大.png']);
    expect(h.progress).toEqual(['1/3', '2/3', '3/3']);
    expect(host.stats).toEqual([
      { completed: 0, processing: 1, failed: 0, total: 3 },
      { completed: 1, processing: 1, failed: 0, total: 3 },
      { completed: 2, processing: 1, failed: 1, total: 3 },
      { completed: 3, processing: 1, failed: 1, total: 3 },
      { completed: 2, processing: 0, failed: 1, total: 3 },
    ]);
    expect(host.released).toBe(2);
  });

  it('a failure of the run itself reports what was written and the rest as failed, not as a cancel', async () => {
    const host = fakeHost();
    let reports = 0;
    host.report = (s) => {
      host.stats.push({ ...s });
      // The counter breaks after the second image.
      if (++reports === 3) throw new Error('counter gone');
    };
    const result = await runBatch([onDisk('a'), onDisk('b'), onDisk('c')], host, hooks());
    expect(result).toEqual({ success: 2, failed: 1, total: 3, canceled: 0 });
    expect(host.stats.at(-1)).toEqual({ completed: 2, processing: 0, failed: 1, total: 3 });
  });

  it('an empty library does nothing', async () => {
    const host = fakeHost();
    expect(await runBatch([], host, hooks())).toEqual({ success: 0, failed: 0, total: 0, canceled: 0 });
    expect(host.stats).toEqual([]);
  });

  it.each<[string, Partial<ExportSettings>, SharedImage, string | null, string]>([
    ['an overwrite that can overwrite', { naming: 'overwrite' }, onDisk('a'), null, '/photos/a.jpg'],
    ['an overwrite without a path goes to its fallback folder', { naming: 'overwrite', outputFolder: '/fb' }, image('a'), null, '/fb/a.jpg'],
    ['a plan folder wins over the chosen one', { outputFolder: '/out' }, image('a'), '/chosen', '/out/a_放大.png'],
    ['the chosen folder for a plan without one', {}, image('a'), '/chosen', '/chosen/a_放大.png'],
    ['no place at all', {}, image('a'), null, NO_PLACE],
  ])('target: %s', (_name, settings, img, chosen, want) => {
    const plan = planExportFile({ ...defaultExportSettings, ...settings }, img.name, img.path, '_放大', img.sourceDir, 1, 1);
    const got = (() => {
      try {
        return batchTarget(plan, img, chosen);
      } catch (err) {
        return (err as Error).message;
      }
    })();
    expect(got).toBe(want);
  });
});

describe('relay and stash', () => {
  const resultHost = (fail?: string) => {
    const host = fakeHost({ format: 'jpg' });
    return {
      host,
      upscale: (img: SharedImage) => (img.id === fail ? Promise.reject(new Error('坏图')) : host.upscale(img)),
      encode: host.encode,
      toUrl: (b: Blob) => `blob:result-${b.size}`,
      now: host.now,
    };
  };

  it('relays PNG results whatever the export format, skipping a failed image', async () => {
    const r = resultHost('b');
    const handed: SharedImage[][] = [];
    const progress: string[] = [];
    const n = await relayUpscaled([image('a'), image('b', { sourceDir: '/s' }), image('c', { sourceDir: '/s' })], r, {
      imageStart: () => undefined,
      engineProgress: () => undefined,
      imageDone: () => undefined,
      onProgress: (d, t) => progress.push(`${d}/${t}`),
      hand: (imgs) => handed.push(imgs),
    });
    expect(n).toBe(2);
    expect(progress).toEqual(['0/3', '1/3', '2/3', '3/3']);
    expect(r.host.encoded).toEqual(['image/png', 'image/png']);
    expect(handed).toHaveLength(1);
    expect(handed[0].map((i) => [i.name, i.mimeType, i.library, i.relayFrom, i.width, i.sourceBlob?.type])).toEqual([
      ['a_放大.png', 'image/png', 'relay', 'a', 120, 'image/png'],
      ['c_放大.png', 'image/png', 'relay', 'c', 120, 'image/png'],
    ]);
    expect(handed[0][1].sourceDir).toBe('/s');
  });

  it('stashes a new image at the front, or replaces and selects the one named', async () => {
    const r = resultHost();
    const calls: string[] = [];
    const target = {
      replace: (id: string, patch: Partial<SharedImage>) => calls.push(`replace ${id} ${patch.name} ${patch.mimeType} ${String(patch.stashed)}`),
      select: (id: string) => calls.push(`select ${id}`),
      addToFront: (img: SharedImage) => calls.push(`front ${img.name} ${img.stashedFrom} ${img.path ?? 'no path'} ${/-upscale-stash-/.test(img.id)}`),
    };
    expect(await stashUpscaled(onDisk('a'), { mode: 'new' }, r, target)).toBe('ok');
    expect(await stashUpscaled(onDisk('a'), { mode: 'replace', replaceId: 'old' }, r, target)).toBe('ok');
    expect(calls).toEqual(['front a_放大.png a no path true', 'replace old a_放大.png image/png true', 'select old']);
    expect(await stashUpscaled(null, { mode: 'new' }, r, target)).toBe('empty');
    expect(await stashUpscaled(image('bad'), { mode: 'new' }, resultHost('bad'), target)).toBe('error');
  });
});
