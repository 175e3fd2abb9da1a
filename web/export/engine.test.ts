// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';
import type { BatchStats } from '../common/pageTypes';
import type { PanelImage } from '../library/model';
import { DecodeDamaged } from '../framework/decode';
import { PanelEngine, statsOf } from './engine';
import { disk, img, makeFakeHost, settingsFor, type FakeHostOptions } from './testing/fakeHost';

function setup(options: FakeHostOptions = {}) {
  const fake = makeFakeHost(options);
  const stats: BatchStats[] = [];
  const notified: number[] = [];
  const engine = new PanelEngine(fake.host, {
    onStatsUpdate: (s) => stats.push(s),
    notifyBatchProcessed: () => notified.push(1),
  });
  return { ...fake, engine, stats, notified };
}

async function batch(images: PanelImage[], extra: Parameters<typeof settingsFor>[1] = {}, options: FakeHostOptions = {}) {
  const t = setup(options);
  await t.engine.startBatchProcessing(settingsFor(images, extra));
  return t;
}

describe('names across a run', () => {
  it('numbers equal stems and carries the counters into later single exports until the next batch', async () => {
    const a = disk('/in', 'a.jpg');
    const a2 = disk('/in/other', 'a.png');
    const b = disk('/in', 'b.jpg');
    const t = await batch([a, a2, b], { outputFolder: '/out' });
    expect([...t.files.keys()]).toEqual(['/out/a_水印.jpg', '/out/a_水印_01.jpg', '/out/b_水印.jpg']);

    const settings = settingsFor([a, a2, b], { outputFolder: '/out', selectedImageId: a.id });
    await t.engine.exportCurrentImage(settings);
    expect(t.files.has('/out/a_水印_02.jpg')).toBe(true);

    await t.engine.startBatchProcessing(settings);
    expect(t.files.get('/out/a_水印.jpg')).toBeDefined();
    expect(t.files.size).toBe(4);
  });

  it.each([
    ['rename over three', 'rename', { renameBase: '456' }, 3, ['456_01.png', '456_02.png', '456_03.png']],
    ['rename of one', 'rename', { renameBase: '456' }, 1, ['456.png']],
    ['rename with an empty base', 'rename', { renameBase: '  ' }, 2, ['p0_01.png', 'p1_02.png']],
    ['custom suffix trimmed', 'custom', { customSuffix: ' _v1 ' }, 2, ['p0_v1.png', 'p1_v1.png']],
    ['default suffix', 'suffix', {}, 1, ['p0_水印.png']],
  ] as const)('%s', async (_label, mode, extra, count, names) => {
    const images = Array.from({ length: count }, (_, i) => disk('/in', `p${i}.jpg`));
    const t = await batch(images, { fileNameMode: mode, outputFolder: '/out', processingOptions: { format: 'png', quality: 1, autoFormat: false }, ...extra });
    expect([...t.files.keys()]).toEqual(names.map((n) => `/out/${n}`));
  });

  it('joins folders with "/" and adds none after a trailing slash', async () => {
    const t = await batch([disk('/in', 'x.jpg')], { outputFolder: '/out/' });
    expect([...t.files.keys()]).toEqual(['/out/x_水印.jpg']);
  });
});

describe('overwrite', () => {
  const over = (images: PanelImage[], options: FakeHostOptions = {}, extra: Parameters<typeof settingsFor>[1] = {}) =>
    batch(images, { fileNameMode: 'overwrite', processingOptions: { format: 'webp', quality: 0.7, autoFormat: false }, ...extra }, options);

  it.each([
    ['a JPEG keeps its exact name and is written as JPEG', disk('/p', 'IMG_1.JPG'), '/p/IMG_1.JPG', 'image/jpeg|0.7'],
    ['a PNG is written with quality 1', disk('/p', 'shot.png'), '/p/shot.png', 'image/png|1'],
    ['a WebP stays WebP', disk('/p', 'w.webp'), '/p/w.webp', 'image/webp|0.7'],
    ['a BMP gets a PNG beside it', disk('/p', 'photo.bmp'), '/p/photo.png', 'image/png|1'],
  ])('%s', async (_label, image, path, prefix) => {
    const t = await over([image]);
    expect([...t.files.keys()]).toEqual([path]);
    expect(t.files.get(path)!.startsWith(prefix)).toBe(true);
    expect(t.engine.getState().statuses[0].status).toBe('completed');
  });

  it('replaces the same source twice without counters', async () => {
    const a = disk('/p', 'IMG_1.JPG');
    const t = await over([a]);
    await t.engine.exportCurrentImage(settingsFor([a], { fileNameMode: 'overwrite' }));
    expect([...t.files.keys()]).toEqual(['/p/IMG_1.JPG']);
  });

  // A BMP overwritten as PNG used to replace whatever `photo.png` stood
  // beside it: another photo the user kept, not the source.
  it.each([
    ['an unrelated photo.png is kept, the output numbered past it', [disk('/p', 'photo.bmp')], { '/p/photo.png': 'theirs' }, ['/p/photo_01.png']],
    [
      'numbering skips every name already taken',
      [disk('/p', 'photo.bmp')],
      { '/p/photo.png': 'theirs', '/p/photo_01.png': 'older' },
      ['/p/photo_02.png'],
    ],
    ['two sources of one stem in a run get distinct files', [disk('/p', 'photo.bmp'), disk('/p', 'photo.gif')], {}, ['/p/photo.png', '/p/photo_01.png']],
    [
      'a PNG source listed after the BMP is still replaced in place',
      [disk('/p', 'photo.bmp'), disk('/p', 'photo.png')],
      { '/p/photo.png': 'source' },
      ['/p/photo_01.png', '/p/photo.png'],
    ],
    ['a sibling in another folder is no obstacle', [disk('/p', 'photo.bmp')], { '/q/photo.png': 'elsewhere' }, ['/p/photo.png']],
  ])('%s', async (_label, images, existing, written) => {
    const t = await over(images, { existing });
    const changed = [...t.files.entries()].filter(([path, bytes]) => existing[path as keyof typeof existing] !== bytes).map(([path]) => path);
    expect(changed.sort()).toEqual([...written].sort());
    for (const [path, bytes] of Object.entries(existing)) {
      if (!written.includes(path)) expect(t.files.get(path)).toBe(bytes);
    }
    expect(t.engine.getState().statuses.map((s) => s.status)).toEqual(images.map(() => 'completed'));
  });

  it('a host that answers every name as taken fails the image with the path instead of looping', async () => {
    const t = setup();
    t.host.io.exists = async () => true;
    await t.engine.startBatchProcessing(settingsFor([disk('/p', 'photo.bmp')], { fileNameMode: 'overwrite' }));
    expect(t.files.size).toBe(0);
    expect(t.engine.getState().failures).toEqual([{ name: 'photo.bmp', error: expect.stringMatching(/^文件保存失败: \/p\/photo_\d+\.png$/) }]);
  });

  it('a copy without a path lands in its source folder with the default suffix, counted completed, no alert', async () => {
    const copy = img('IMG_2.jpg', { sourceDir: '/p' });
    const t = await over([copy]);
    expect([...t.files.keys()]).toEqual(['/p/IMG_2_水印.jpg']);
    expect(t.engine.getState().failures).toEqual([]);
    expect(t.alerts).toEqual([]);
  });

  it('a dropped image with the fallback question cancelled is failed with a reason and alerted', async () => {
    const dropped = img('drop.jpg');
    const t = await over([dropped, disk('/p', 'IMG_3.jpg')], { folderAnswers: [null] });
    expect([...t.files.keys()]).toEqual(['/p/IMG_3.jpg']);
    expect(t.engine.getState().failures).toEqual([{ name: 'drop.jpg', error: '未写入文件：没有可用的导出位置（未选择导出文件夹）' }]);
    expect(t.alerts).toHaveLength(1);
    expect(t.alerts[0]).toMatch(/^「drop\.jpg」没有原始磁盘路径/);
    expect(t.stats.at(-1)).toEqual({ total: 2, completed: 1, processing: 0, failed: 1 });
  });

  it('a dropped image goes to the fallback folder chosen for the batch', async () => {
    const t = await over([img('drop.jpg')], { folderAnswers: ['/chosen'] });
    expect([...t.files.keys()]).toEqual(['/chosen/drop_水印.jpg']);
  });
});

describe('counts and statuses', () => {
  it('reports the counts of a run with a failure in order and clears nothing pending', async () => {
    const t = await batch([disk('/in', 'a.jpg'), disk('/in', 'bad.jpg'), disk('/in', 'c.jpg')], {}, { renderFails: { 'bad.jpg': '图片加载失败' } });
    const distinct = t.stats.filter((s, i) => i === 0 || JSON.stringify(s) !== JSON.stringify(t.stats[i - 1]));
    expect(distinct).toEqual([
      { total: 3, completed: 0, processing: 1, failed: 0 },
      { total: 3, completed: 1, processing: 0, failed: 0 },
      { total: 3, completed: 1, processing: 1, failed: 0 },
      { total: 3, completed: 1, processing: 0, failed: 1 },
      { total: 3, completed: 1, processing: 1, failed: 1 },
      { total: 3, completed: 2, processing: 0, failed: 1 },
    ]);
    expect(t.engine.getState()).toMatchObject({ running: false, reportOpen: true, failures: [{ name: 'bad.jpg', error: '图片加载失败' }] });
    expect(t.notified).toHaveLength(1);
  });

  it('never reports the stale statuses of an earlier run', async () => {
    const images = [disk('/in', 'a.jpg'), disk('/in', 'b.jpg')];
    const t = await batch(images);
    t.stats.length = 0;
    await t.engine.startBatchProcessing(settingsFor(images));
    expect(t.stats.some((s) => s.completed === 2 && s.processing === 1)).toBe(false);
    expect(t.stats.slice(1).every((s) => s.completed + s.processing + s.failed <= 2)).toBe(true);
  });

  it.each([
    ['a write error', (p: string) => (p.endsWith('b_水印.jpg') ? 'Permission denied' : null), '文件系统错误: Permission denied'],
    ['a write error without text', (p: string) => (p.endsWith('b_水印.jpg') ? '' : null), '文件系统错误: 未知错误'],
    ['damaged data found only when the host decodes it to write', (p: string) => (p.endsWith('b_水印.jpg') ? new DecodeDamaged('premature end') : null), '图片解码失败：premature end'],
  ])('%s fails that image and the run goes on', async (_l, writeFails, reason) => {
    const t = await batch([disk('/in', 'a.jpg'), disk('/in', 'b.jpg'), disk('/in', 'c.jpg')], {}, { writeFails });
    expect(t.engine.getState().failures).toEqual([{ name: 'b.jpg', error: reason }]);
    expect(t.files.size).toBe(2);
  });

  it('statsOf counts statuses', () => {
    expect(statsOf([
      { id: 'a', status: 'completed', progress: 100 },
      { id: 'b', status: 'error', progress: 0 },
      { id: 'c', status: 'processing', progress: 25 },
      { id: 'd', status: 'pending', progress: 0 },
    ])).toEqual({ total: 4, completed: 1, processing: 1, failed: 1 });
  });
});

describe('unwritten images are failures', () => {
  it('a batch of dropped images whose folder question was cancelled counts every image failed', async () => {
    const t = await batch([img('x.jpg'), img('y.jpg')], {}, { folderAnswers: [null] });
    expect(t.files.size).toBe(0);
    expect(t.engine.getState().failures.map((f) => f.name)).toEqual(['x.jpg', 'y.jpg']);
    expect(t.stats.at(-1)).toEqual({ total: 2, completed: 0, processing: 0, failed: 2 });
  });

  it('a single export whose folder picker and save dialog were cancelled is a cancel: nothing written, failed or left running', async () => {
    const t = setup({ folderAnswers: [null], saveAnswers: [null] });
    await t.engine.exportCurrentImage(settingsFor([img('x.jpg')]));
    expect(t.files.size).toBe(0);
    expect(t.renders).toHaveLength(0);
    expect(t.stats.at(-1)).toEqual({ total: 0, completed: 0, processing: 0, failed: 0 });
    expect(t.engine.getState().failures).toEqual([]);
    expect(t.engine.getState().reportOpen).toBe(false);
  });

  it('a save dialog that could not open fails the export with its reason', async () => {
    const t = setup({ folderAnswers: [null] });
    t.host.io.askSavePath = () => Promise.reject(new Error('no portal'));
    await t.engine.exportCurrentImage(settingsFor([img('x.jpg')]));
    expect(t.stats.at(-1)).toEqual({ total: 1, completed: 0, processing: 0, failed: 1 });
    expect(t.engine.getState().failures).toEqual([{ name: 'x.jpg', error: '未写入文件：保存对话框打开失败（no portal）' }]);
  });

  it('a single export saved through the dialog writes the chosen path and is done', async () => {
    const t = setup({ folderAnswers: [null], saveAnswers: ['/picked/x.jpg'] });
    await t.engine.exportCurrentImage(settingsFor([img('x.jpg')]));
    expect([...t.files.keys()]).toEqual(['/picked/x.jpg']);
    expect(t.stats.at(-1)).toEqual({ total: 1, completed: 1, processing: 0, failed: 0 });
  });

  it('a single export with a chosen folder stores it for the page', async () => {
    const t = setup({ folderAnswers: ['/chosen'] });
    const chosen: string[] = [];
    t.engine.callbacks.onOutputFolderChange = (f) => chosen.push(f);
    await t.engine.exportCurrentImage(settingsFor([img('x.jpg')]));
    expect(chosen).toEqual(['/chosen']);
    expect([...t.files.keys()]).toEqual(['/chosen/x_水印.jpg']);
  });

  it('outside the desktop app a single export is downloaded under its name', async () => {
    const t = setup({ native: false });
    await t.engine.exportCurrentImage(settingsFor([img('x.jpg')]));
    expect(t.downloads).toHaveLength(1);
    expect(t.downloads[0].startsWith('x_水印.jpg:image/jpeg')).toBe(true);
  });
});

describe('an unexpected error mid-run', () => {
  it('ends the run with every unfinished image failed and listed', async () => {
    const t = setup({ depth: 2 });
    let calls = 0;
    t.host.pace = async () => {
      if (++calls === 3) throw new Error('frame clock gone');
    };
    const images = ['a', 'b', 'c', 'd'].map((n) => disk('/in', `${n}.jpg`));
    await t.engine.startBatchProcessing(settingsFor(images));
    const state = t.engine.getState();
    expect(state.statuses.map((s) => s.status)).toEqual(['completed', 'completed', 'error', 'error']);
    expect(state.failures.map((f) => f.name)).toEqual(['c.jpg', 'd.jpg']);
    expect(state.failures[0].error).toContain('frame clock gone');
    expect(state.running).toBe(false);
    expect(t.stats.at(-1)).toEqual({ total: 4, completed: 2, processing: 0, failed: 2 });
    expect(t.renders.every((r) => r.released === 1)).toBe(true);
  });
});

describe('pipelined run', () => {
  const images = () => [
    disk('/in', 'z.jpg'),
    disk('/in/b', 'z.png'),
    disk('/in', 'bad.jpg'),
    disk('/in', 'slow.jpg'),
    disk('/in/c', 'z.webp'),
    disk('/in', 'q.jpg'),
  ];
  const options = (depth: number): FakeHostOptions => ({
    depth,
    renderFails: { 'bad.jpg': '图片加载失败' },
    delays: { 'slow.jpg': 6, 'z.jpg': 3, 'q.jpg': 1 },
  });

  async function trace(depth: number) {
    const t = setup(options(depth));
    const seen: string[] = [];
    t.engine.subscribe(() => seen.push(t.engine.getState().statuses.map((s) => `${s.status[0]}${s.progress}`).join(' ')));
    await t.engine.startBatchProcessing(settingsFor(images(), { outputFolder: '/out' }));
    return { files: [...t.files.entries()], seen, stats: t.stats, failures: t.engine.getState().failures, max: t.maxInFlight(), renders: t.renders };
  }

  it('gives the names, statuses, counts and bytes of the one-at-a-time run', async () => {
    const one = await trace(1);
    const four = await trace(4);
    expect(one.max).toBe(1);
    expect(four.max).toBeGreaterThan(1);
    expect(four.files).toEqual(one.files);
    expect(four.seen).toEqual(one.seen);
    expect(four.stats).toEqual(one.stats);
    expect(four.failures).toEqual(one.failures);
    expect(one.files.map(([p]) => p)).toEqual(['/out/z_水印.jpg', '/out/z_水印_01.jpg', '/out/slow_水印.jpg', '/out/z_水印_02.jpg', '/out/q_水印.jpg']);
  });

  it.each([1, 2, 3])('draws exactly %i ahead while the writer is slow, never more', async (depth) => {
    const t = setup({ depth });
    const write = t.host.io.write;
    let most = 0;
    t.host.io.write = async (...args) => {
      for (let i = 0; i < 20; i++) await new Promise((r) => setTimeout(r, 0));
      most = Math.max(most, t.renders.filter((r) => r.released === 0).length);
      return write(...args);
    };
    await t.engine.startBatchProcessing(settingsFor(Array.from({ length: 10 }, (_, i) => disk('/in', `p${i}.jpg`)), { outputFolder: '/out' }));
    expect(t.files.size).toBe(10);
    expect(most).toBe(depth);
  });

  it('keeps no more than depth drawings alive and releases each once', async () => {
    const four = await trace(3);
    expect(four.max).toBeLessThanOrEqual(3);
    expect(four.renders.every((r) => r.released === 1)).toBe(true);
  });
});

describe("a page's own capture data in a batch", () => {
  const card = (time: string) => `{time}${time}`;

  it('asks before a batch when the selected photo has a hand-typed time, and a refusal starts nothing', async () => {
    const a = disk('/in', 'a.jpg', { exifDateTime: '2024-05-01 10:20:30' });
    const t = setup({ confirmAnswer: false });
    await t.engine.startBatchProcessing(settingsFor([a], { marks: [card('2020-01-01 00:00')] }));
    expect(t.confirms).toHaveLength(1);
    expect(t.files.size).toBe(0);
    expect(t.engine.getState().running).toBe(false);
  });

  it('refills every photo but the selected one from its own capture time', async () => {
    const a = disk('/in', 'a.jpg', { exifDateTime: '2024-05-01 10:20:30' });
    const b = disk('/in', 'b.jpg', { exifDateTime: '2023-02-03 04:05:06' });
    const t = await batch([a, b], { marks: [card('typed')], outputFolder: '/out' });
    expect(t.files.get('/out/a_水印.jpg')).toContain('[{time}typed]');
    expect(t.files.get('/out/b_水印.jpg')).toContain('2023-02-03 04:05');
  });
});

describe('a batch started while the import is still reading', () => {
  it('waits for each photo to be read and prints its own capture data; one the import could not read fails', async () => {
    const card = '{time}typed';
    const a = disk('/in', 'a.jpg');
    const late = disk('/in', 'late.jpg', { objectUrl: '' });
    const gone = disk('/in', 'gone.jpg', { objectUrl: '' });
    const t = setup({ renderFails: { 'gone.jpg': '图片加载失败' } });
    let finishImport!: () => void;
    const imported = new Promise<void>((resolve) => (finishImport = resolve));
    const asked: string[] = [];
    t.host.io.ready = async (image) => {
      if (image.objectUrl) return image;
      asked.push(image.name);
      await imported;
      return image.name === 'late.jpg' ? { ...image, objectUrl: 'app://late', exifDateTime: '2023-02-03 04:05:06' } : image;
    };
    const run = t.engine.startBatchProcessing(settingsFor([a, late, gone], { marks: [card], outputFolder: '/out' }));
    await vi.waitFor(() => expect(asked).toEqual(['late.jpg']));
    // Nothing of the late photo is written before it was read.
    expect([...t.files.keys()]).toEqual(['/out/a_水印.jpg']);
    finishImport();
    await run;
    expect(t.files.get('/out/late_水印.jpg')).toContain('2023-02-03 04:05');
    expect(t.engine.getState().failures).toEqual([{ name: 'gone.jpg', error: '图片加载失败' }]);
  });
});

describe('relay and stash', () => {
  it('relays a library as PNG results with progress for every image, failures skipped', async () => {
    const t = setup({ depth: 2, renderFails: { 'bad.jpg': '图片加载失败' } });
    const source = [
      { id: 's1', name: 'a.jpg', objectUrl: 'blob:a', size: 1, width: 4, height: 3, mimeType: 'image/jpeg', sourceDir: '/in' },
      { id: 's2', name: 'bad.jpg', objectUrl: 'blob:b', size: 1, width: 4, height: 3, mimeType: 'image/jpeg' },
    ];
    const upserted: unknown[][] = [];
    t.engine.callbacks.libraryImages = () => source;
    t.engine.callbacks.upsertRelayImages = (list) => upserted.push(list);
    const progress: string[] = [];
    const n = await t.engine.receiveBatch(settingsFor([]), 'origin', (d, total) => progress.push(`${d}/${total}`));
    expect(n).toBe(1);
    expect(progress).toEqual(['0/2', '1/2', '2/2']);
    expect(upserted[0]).toMatchObject([{ name: 'a_水印.png', mimeType: 'image/png', library: 'relay', relayFrom: 's1', sourceDir: '/in' }]);
    expect(t.files.size).toBe(0);
  });

  it.each([
    ['new', undefined, 'added'],
    ['replace', 'old-id', 'replaced'],
  ] as const)('stash %s', async (mode, replaceId, expected) => {
    const t = setup();
    const seen: string[] = [];
    t.engine.callbacks.addImagesToFront = (list) => seen.push(`added:${list[0].name}:${list[0].stashedFrom}`);
    t.engine.callbacks.replaceImageAsset = (id, patch) => seen.push(`replaced:${id}:${patch.name}`);
    t.engine.callbacks.setSelectedImageId = (id) => seen.push(`selected:${id}`);
    const answer = await t.engine.stashCurrentImage(settingsFor([disk('/in', 'p.v2.jpg')]), { mode, replaceId });
    expect(answer).toBe('ok');
    expect(seen[0].startsWith(expected)).toBe(true);
    expect(seen[0]).toContain('p.v2_接力.png');
  });

  it('stash of an empty list answers "empty"', async () => {
    expect(await setup().engine.stashCurrentImage(settingsFor([]), { mode: 'new' })).toBe('empty');
  });
});
