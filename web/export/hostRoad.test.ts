// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type * as Framework from '../framework';
import type * as EncodeModule from '../framework/encode';
import type * as LibraryModel from '../library/model';
import type * as CompositeModule from '../framework/composite';
import { CompositeError, EncodedGone } from '../framework/composite';
import { DecodeDamaged, DecodeRefused } from '../framework/decode';
import type * as AdjustEngine from '../adjust/engine';
import type { MarkOverlay, MarksJob, PageExport, PanelImage } from '../library/model';

// The road in the desktop app with a page that offers marks; the host's
// commands and the render workers are stood in for. What matters: which
// photos take the host road, what the host is asked, and that everything
// else keeps the road that draws the whole photo.
const encodeImage = vi.fn(async (..._args: unknown[]) => new Uint8Array([0xff, 0xd8, 0xff]));
const encodeImageToFile = vi.fn(async (..._args: unknown[]) => ({ size: 3 }));
vi.mock('../framework/encode', async (importOriginal) => ({
  ...(await importOriginal<typeof EncodeModule>()),
  encodeImage: (...args: unknown[]) => encodeImage(...args),
  encodeImageToFile: (...args: unknown[]) => encodeImageToFile(...args),
}));

const decodeImageInto = vi.fn(async (_path: string, bufferFor: (n: number) => Uint8Array | Promise<Uint8Array>) => {
  const data = await bufferFor(2 * 2 * 4);
  data.fill(200);
  return { width: 2, height: 2, data };
});
vi.mock('../framework', async (importOriginal) => ({
  ...(await importOriginal<typeof Framework>()),
  isNativeShell: () => true,
  usableCores: () => Promise.resolve(4),
  usableCoresNow: () => 4,
  decodeImageInto: (path: string, bufferFor: (n: number) => Uint8Array | Promise<Uint8Array>) => decodeImageInto(path, bufferFor),
  WorkerClient: class {
    call() {
      return Promise.reject(new Error('no worker'));
    }
    terminate() {}
  },
}));

type Photo = { source: string } | { handle: number };
/** The encoded files the stand-in host keeps, by handle: what must be empty once a photo is done with. */
const keptFiles = new Map<number, Uint8Array>();
let nextKept = 100;
const gone = (handle: number) => new EncodedGone(`no encoded file ${handle}`);
const host = {
  photoInfo: vi.fn(async (_source: string) => ({ width: 40, height: 30, orientation: 6 })),
  holdDecodedPhoto: vi.fn(async (_path: string) => ({ width: 40, height: 30, handle: 7 })),
  regionMeans: vi.fn(async (_handle: number, regions: readonly unknown[]) => regions.map(() => 33)),
  /** Every composite asked for: the photo, the overlays, the type, the quality and the output (absent: bytes back). */
  composite: vi.fn(async (_photo: Photo, _overlays: unknown, _type: string, _quality: number, _output?: string, _options?: unknown) => undefined as void),
  releaseDecodedPhoto: vi.fn(async (_handle: number) => undefined),
  readEncoded: vi.fn(async (handle: number, length: number) => {
    const file = keptFiles.get(handle);
    if (!file) throw gone(handle);
    return file.slice(0, length);
  }),
  /** As the host: the file is let go whatever the write's outcome. */
  writeEncoded: vi.fn(async (handle: number, _output: string, _head?: { bytes: Uint8Array; from: number }) => {
    if (!keptFiles.delete(handle)) throw gone(handle);
  }),
  releaseEncoded: vi.fn(async (handle: number) => void keptFiles.delete(handle)),
};
/** What the host gives back for an adjusted photo: a real header, so the road can read the size from it. */
const adjustedBytes = new Uint8Array([0xff, 0xd8, 0xff, 0xc0, 0, 11, 8, 0, 8, 0, 16, 1, 1, 0x11, 0, 0xff, 0xd9]);
const composited = (options?: { adjust?: unknown }) => (options?.adjust ? adjustedBytes : new Uint8Array([0xff, 0xd8, 0xff, 1]));
vi.mock('../framework/composite', async (importOriginal) => ({
  CompositeError: (await importOriginal<typeof CompositeModule>()).CompositeError,
  EncodedGone: (await importOriginal<typeof CompositeModule>()).EncodedGone,
  photoInfo: (s: string) => host.photoInfo(s),
  holdDecodedPhoto: (p: string) => host.holdDecodedPhoto(p),
  regionMeans: (h: number, r: readonly unknown[]) => host.regionMeans(h, r),
  composite: async (photo: Photo, overlays: unknown, type: string, quality: number, options?: { adjust?: unknown }) => {
    await (options?.adjust ? host.composite(photo, overlays, type, quality, undefined, options) : host.composite(photo, overlays, type, quality));
    return composited(options);
  },
  compositeKept: async (photo: Photo, overlays: unknown, type: string, quality: number, options?: { adjust?: unknown }) => {
    await (options?.adjust ? host.composite(photo, overlays, type, quality, undefined, options) : host.composite(photo, overlays, type, quality));
    const handle = nextKept++;
    keptFiles.set(handle, composited(options));
    // An adjusted photo is turned: the host gives the size of what it encoded.
    return options?.adjust ? { handle, width: 16, height: 8, size: adjustedBytes.length } : { handle, width: 40, height: 30, size: 4 };
  },
  readEncoded: (h: number, n: number) => host.readEncoded(h, n),
  writeEncoded: (h: number, o: string, head?: { bytes: Uint8Array; from: number }) => host.writeEncoded(h, o, head),
  releaseEncoded: (h: number) => host.releaseEncoded(h),
  compositeToFile: async (photo: Photo, overlays: unknown, type: string, quality: number, output: string) => {
    await host.composite(photo, overlays, type, quality, output);
    return { width: 40, height: 30, size: 10 };
  },
  releaseDecodedPhoto: (h: number) => host.releaseDecodedPhoto(h),
}));

const loadImageBlob = vi.fn(async () => new Blob([new Uint8Array([0xff, 0xd8, 0xff, 0xd9])]));
vi.mock('../library/imageBytes', () => ({
  diskSourceOf: (image: { path?: string }) => image.path || null,
  hasImageBytes: () => true,
  loadImageBlob: () => loadImageBlob(),
  imageDamage: async () => null,
}));

const writeOutputFile = vi.fn(async (..._args: unknown[]) => true);
vi.mock('../library/model', async (importOriginal) => ({
  ...(await importOriginal<typeof LibraryModel>()),
  writeOutputFile: (...args: unknown[]) => writeOutputFile(...args),
}));
const carryExif = vi.fn((_source: Uint8Array, encoded: Uint8Array, _width: number, _height: number) => ({ bytes: encoded, makerNoteMoved: false }));
/** The header rebuilt with the source's EXIF from a kept file's first bytes; null: they did not reach the scan. */
const carryExifIntoHead = vi.fn(
  (_source: Uint8Array, _first: Uint8Array, _width: number, _height: number): { head: Uint8Array; from: number; carried: boolean; makerNoteMoved: boolean } | null => ({
    head: new Uint8Array([0xff, 0xd8, 9]),
    from: 2,
    carried: true,
    makerNoteMoved: false,
  }),
);
vi.mock('../adjust/engine', async (importOriginal) => ({
  encodedSizeOf: (await importOriginal<typeof AdjustEngine>()).encodedSizeOf,
  carryExif: (s: Uint8Array, e: Uint8Array, w: number, h: number) => carryExif(s, e, w, h),
  carryExifIntoHead: (s: Uint8Array, f: Uint8Array, w: number, h: number) => carryExifIntoHead(s, f, w, h),
  MAKER_NOTE_MOVED: '',
}));

const mark: MarkOverlay = { x: 3, y: 4, width: 1, height: 1, data: new Uint8ClampedArray([1, 2, 3, 4]), premultiplied: true };
/** What the stand-in worker answers to marks jobs; the marks jobs it was given. */
const worker = { regions: [] as { x: number; y: number; width: number; height: number }[], overlays: [mark] as MarkOverlay[] | null, jobs: [] as MarksJob[] };
vi.mock('./renderPool', () => ({
  RenderPoolBroken: class extends Error {},
  RenderPool: class {
    broken = false;
    render(job: Record<string, unknown>) {
      if ('marksPlan' in job || 'marks' in job) {
        worker.jobs.push(job as MarksJob);
        return Promise.resolve('marksPlan' in job ? { ok: true, regions: worker.regions } : { ok: true, overlays: worker.overlays });
      }
      const pixels = job.pixels as { width: number; height: number; data: Uint8Array } | undefined;
      if (pixels) return Promise.resolve({ ok: true, ...pixels });
      return Promise.resolve({ ok: true, width: 2, height: 2, data: new Uint8ClampedArray(16) });
    }
    dispose() {}
  },
}));

const { createBrowserIo } = await import('./browserIo');
type Io = ReturnType<typeof createBrowserIo>;
type Drawn = Awaited<ReturnType<Io['render']>>;

const image = (path: string): PanelImage => ({ id: path, name: path.slice(path.lastIndexOf('/') + 1), path, size: 4, objectUrl: 'blob:x', originalImage: null });

function pageWith(marks: { settings: unknown; brightness: boolean } | null): PageExport {
  return {
    mode: 'drawn',
    defaultSuffix: '_x',
    renderOnPage: () => Promise.reject(new Error('drawn in workers')),
    worker: { spawn: () => new Worker('render.js'), settings: () => ['stack'] },
    marks: { settings: () => marks },
  };
}

const request = (path: string, page: PageExport, format: 'jpeg' | 'png' = 'jpeg') => ({ image: image(path), page, config: {}, format, quality: 0.9, autoFormat: false });

/** Which road wrote the photo. */
const road = () => (host.composite.mock.calls.length > 0 ? 'host' : encodeImageToFile.mock.calls.length > 0 ? 'whole photo' : 'none');

describe('the host road', () => {
  beforeEach(() => {
    vi.stubGlobal('Worker', class {});
    for (const f of [encodeImage, encodeImageToFile, decodeImageInto, writeOutputFile, carryExif, carryExifIntoHead, ...Object.values(host)]) f.mockClear();
    keptFiles.clear();
    nextKept = 100;
    worker.regions = [];
    worker.overlays = [mark];
    worker.jobs = [];
  });
  afterEach(() => vi.unstubAllGlobals());

  async function run(
    path: string,
    page: PageExport,
    write: (io: ReturnType<typeof createBrowserIo>, r: Awaited<ReturnType<ReturnType<typeof createBrowserIo>['render']>>) => Promise<unknown>,
    format: 'jpeg' | 'png' = 'jpeg',
  ) {
    const io = createBrowserIo({ workers: 1 });
    try {
      const r = await io.render(request(path, page, format));
      await write(io, r);
      r.release();
    } finally {
      io.dispose?.();
    }
  }

  it('a JPEG is composited by the host from its file once and the file it kept written there: no photo pixels or encoded bytes reach the page', async () => {
    await run('/p/a.jpg', pageWith({ settings: ['stack'], brightness: false }), (io, r) => io.write(r, '/out/a_x.jpg', 'image/jpeg', 0.9));
    expect(road()).toBe('host');
    expect(decodeImageInto).not.toHaveBeenCalled();
    expect(host.holdDecodedPhoto).not.toHaveBeenCalled();
    expect(host.composite.mock.calls).toEqual([[{ source: '/p/a.jpg' }, [mark], 'image/jpeg', 0.9]]);
    expect(host.writeEncoded.mock.calls).toEqual([[100, '/out/a_x.jpg', undefined]]);
    expect(host.readEncoded).not.toHaveBeenCalled();
    expect(writeOutputFile).not.toHaveBeenCalled();
    // The marks are drawn for the photo's upright size and orientation as the host gave them.
    expect(worker.jobs).toEqual([{ marks: { width: 40, height: 30, orientation: 6, regions: [], means: [] }, settings: ['stack'] }]);
  });

  it('marks that read the brightness get the host means of the held decode, which the composite then uses', async () => {
    worker.regions = [{ x: 1, y: 2, width: 3, height: 4 }];
    await run('/p/a.jpg', pageWith({ settings: ['stack'], brightness: true }), (io, r) => io.write(r, '/out/a_x.png', 'image/png', 1), 'png');
    expect(host.regionMeans).toHaveBeenCalledWith(7, worker.regions);
    expect(worker.jobs[1]).toMatchObject({ marks: { regions: worker.regions, means: [33] } });
    expect(host.composite.mock.calls.map((c) => c[0])).toEqual([{ handle: 7 }]);
    // Handed to the composite, which lets it go itself.
    expect(host.releaseDecodedPhoto).not.toHaveBeenCalled();
  });

  it('a held decode the host let go meanwhile is decoded again from the file', async () => {
    worker.regions = [{ x: 1, y: 2, width: 3, height: 4 }];
    host.composite.mockRejectedValueOnce(new DecodeRefused('picture 7 was let go'));
    await run('/p/a.jpg', pageWith({ settings: ['stack'], brightness: true }), (io, r) => io.write(r, '/out/a_x.png', 'image/png', 1), 'png');
    expect(host.composite.mock.calls.map((c) => c[0])).toEqual([{ handle: 7 }, { source: '/p/a.jpg' }]);
  });

  it('an overwrite of a JPEG has the host write its kept file behind a header carrying the source EXIF', async () => {
    await run('/p/a.jpg', pageWith({ settings: ['stack'], brightness: false }), (io, r) => io.write(r, '/p/a.jpg', 'image/jpeg', 0.9, image('/p/a.jpg')));
    expect(host.composite).toHaveBeenCalledTimes(1);
    // Only the file's first bytes come over, for its header.
    expect(host.readEncoded.mock.calls).toEqual([[100, 64 << 10]]);
    expect(carryExifIntoHead.mock.calls[0].slice(1)).toEqual([new Uint8Array([0xff, 0xd8, 0xff, 1]), 40, 30]);
    expect(host.writeEncoded.mock.calls).toEqual([[100, '/p/a.jpg', { bytes: new Uint8Array([0xff, 0xd8, 9]), from: 2 }]]);
    expect(writeOutputFile).not.toHaveBeenCalled();
  });

  it('an overwrite whose header the first bytes do not hold carries the source EXIF on the whole file', async () => {
    carryExifIntoHead.mockReturnValueOnce(null);
    await run('/p/a.jpg', pageWith({ settings: ['stack'], brightness: false }), (io, r) => io.write(r, '/p/a.jpg', 'image/jpeg', 0.9, image('/p/a.jpg')));
    expect(host.composite).toHaveBeenCalledTimes(1);
    expect(carryExif.mock.calls.map((c) => c.slice(1))).toEqual([[new Uint8Array([0xff, 0xd8, 0xff, 1]), 40, 30]]);
    expect(writeOutputFile.mock.calls).toEqual([[new Uint8Array([0xff, 0xd8, 0xff, 1]), 'a.jpg', '/p/a.jpg']]);
    expect(keptFiles.size).toBe(0);
  });

  it('a file the host let go before the write is composited again and written from the page', async () => {
    await run('/p/a.jpg', pageWith({ settings: ['stack'], brightness: false }), (io, r) => {
      keptFiles.clear();
      return io.write(r, '/out/a_x.jpg', 'image/jpeg', 0.9);
    });
    expect(host.composite.mock.calls.map((c) => c[0])).toEqual([{ source: '/p/a.jpg' }, { source: '/p/a.jpg' }]);
    expect(writeOutputFile.mock.calls).toEqual([[new Uint8Array([0xff, 0xd8, 0xff, 1]), 'a_x.jpg', '/out/a_x.jpg']]);
  });

  // The host bounds what it keeps, but a batch must not lean on that: every
  // way a photo ends lets its kept file go at once.
  it.each([
    ['released unwritten (a run cancelled or failed)', async () => undefined],
    ['written', async (io: Io, r: Drawn) => io.write(r, '/out/a_x.jpg', 'image/jpeg', 0.9)],
    ['written over its source', async (io: Io, r: Drawn) => io.write(r, '/p/a.jpg', 'image/jpeg', 0.9, image('/p/a.jpg'))],
    ['its write failing', async (io: Io, r: Drawn) => {
      host.writeEncoded.mockImplementationOnce(async (handle: number) => {
        keptFiles.delete(handle);
        throw new Error('No space left on device');
      });
      await expect(io.write(r, '/out/a_x.jpg', 'image/jpeg', 0.9)).rejects.toThrow('No space left');
    }],
    ['written over a source that cannot be read', async (io: Io, r: Drawn) => {
      loadImageBlob.mockRejectedValueOnce(new Error('图片加载失败'));
      await expect(io.write(r, '/p/a.jpg', 'image/jpeg', 0.9, image('/p/a.jpg'))).rejects.toThrow('图片加载失败');
    }],
    ['encoded for a relay in its own type', async (io: Io, r: Drawn) => expect(await io.encode(r, 'image/jpeg', 0.9)).toEqual(new Uint8Array([0xff, 0xd8, 0xff, 1]))],
    ['encoded for a relay in another type', async (io: Io, r: Drawn) => io.encode(r, 'image/png', 1)],
  ])('a kept file is let go once the photo is %s', async (_name, act) => {
    await run('/p/a.jpg', pageWith({ settings: ['stack'], brightness: false }), act);
    expect(host.composite.mock.calls[0][2]).toBe('image/jpeg');
    expect(keptFiles.size).toBe(0);
  });

  it.each([
    ['a page without marks for these settings', '/p/a.jpg', null, (): void => undefined],
    ['a file that is not a JPEG', '/p/a.png', { settings: [], brightness: false }, (): void => undefined],
    ['a JPEG the host leaves to the web view', '/p/cmyk.jpg', { settings: [], brightness: false }, (): void => void host.photoInfo.mockRejectedValueOnce(new DecodeRefused('colour profile'))],
    ['marks that decline the photo', '/p/a.jpg', { settings: [], brightness: false }, (): void => void (worker.overlays = null)],
  ])('%s keeps the whole-photo road', async (_name, path, marks, arrange) => {
    arrange();
    await run(path, pageWith(marks), (io, r) => io.write(r, '/out/x.png', 'image/png', 1), 'png');
    expect(encodeImageToFile).toHaveBeenCalledTimes(1);
    expect(writeOutputFile).not.toHaveBeenCalled();
  });

  it('a photo the composite refuses, even from its file, keeps the whole-photo road', async () => {
    host.composite.mockRejectedValueOnce(new DecodeRefused('not a JPEG'));
    await run('/p/a.jpg', pageWith({ settings: [], brightness: false }), (io, r) => io.write(r, '/out/x.png', 'image/png', 1), 'png');
    expect(encodeImageToFile).toHaveBeenCalledTimes(1);
  });

  it('damaged data the composite finds fails the photo as the whole-photo road does', async () => {
    host.composite.mockRejectedValueOnce(new DecodeDamaged('premature end'));
    const io = createBrowserIo({ workers: 1 });
    await expect(io.render(request('/p/a.jpg', pageWith({ settings: [], brightness: false })))).rejects.toThrow('图片解码失败：premature end');
    io.dispose?.();
  });

  it('a held decode is let go when the marks decline the photo', async () => {
    worker.regions = [{ x: 0, y: 0, width: 40, height: 30 }];
    worker.overlays = null;
    await run('/p/a.jpg', pageWith({ settings: [], brightness: true }), (io, r) => io.write(r, '/out/x.png', 'image/png', 1), 'png');
    expect(host.releaseDecodedPhoto).toHaveBeenCalledWith(7);
    expect(host.composite).not.toHaveBeenCalled();
  });

  it('damaged data found by the header read fails the photo as the whole-photo road does', async () => {
    host.photoInfo.mockRejectedValueOnce(new DecodeDamaged('premature end'));
    const io = createBrowserIo({ workers: 1 });
    await expect(io.render(request('/p/a.jpg', pageWith({ settings: [], brightness: false })))).rejects.toThrow('图片解码失败：premature end');
    io.dispose?.();
  });

  it('a relay or stash asking another type than the render composites again from the file', async () => {
    await run('/p/a.jpg', pageWith({ settings: [], brightness: false }), async (io, r) => {
      const bytes = await io.encode!(r, 'image/png', 1);
      expect(bytes).toEqual(new Uint8Array([0xff, 0xd8, 0xff, 1]));
    });
    expect(host.composite.mock.calls.map((c) => c[2])).toEqual(['image/jpeg', 'image/png']);
    expect(encodeImage).not.toHaveBeenCalled();
  });
});

// The adjustment page on the same road: the host applies its steps to the
// photo in the composite, with no marks.
describe('the host road of the adjustment page', () => {
  const steps = { filterPreset: 'retro', rotation: 90 };
  /** The adjustment page as the road sees it; its own drawing here is the workers' (the whole-photo road). */
  const adjustPage = (hostAdjust: object | null): PageExport => ({
    mode: 'modify',
    defaultSuffix: '_修改',
    renderOnPage: () => Promise.reject(new Error('drawn in workers')),
    worker: { spawn: () => new Worker('render.js'), settings: () => ['stack'] },
    hostAdjust: () => hostAdjust,
  });

  beforeEach(() => {
    vi.stubGlobal('Worker', class {});
    for (const f of [encodeImage, encodeImageToFile, decodeImageInto, writeOutputFile, carryExif, carryExifIntoHead, ...Object.values(host)]) f.mockClear();
    keptFiles.clear();
    nextKept = 100;
  });
  afterEach(() => vi.unstubAllGlobals());

  async function run(path: string, page: PageExport, write: (io: ReturnType<typeof createBrowserIo>, r: Awaited<ReturnType<ReturnType<typeof createBrowserIo>['render']>>) => Promise<unknown>) {
    const io = createBrowserIo({ workers: 1 });
    try {
      const r = await io.render(request(path, page, 'png'));
      await write(io, r);
      r.release();
      return r;
    } finally {
      io.dispose?.();
    }
  }

  it('a JPEG is adjusted and encoded by the host in one call, its size the encoded file\'s, and the file it kept written there', async () => {
    const r = await run('/p/a.jpg', adjustPage(steps), (io, r) => io.write(r, '/out/a_修改.png', 'image/png', 1));
    expect(host.composite.mock.calls).toEqual([[{ source: '/p/a.jpg' }, [], 'image/png', 0.9, undefined, { adjust: steps }]]);
    expect([r.width, r.height]).toEqual([16, 8]);
    expect(host.writeEncoded.mock.calls).toEqual([[100, '/out/a_修改.png', undefined]]);
    expect(writeOutputFile).not.toHaveBeenCalled();
    expect(decodeImageInto).not.toHaveBeenCalled();
    expect(host.photoInfo).not.toHaveBeenCalled();
    expect(encodeImageToFile).not.toHaveBeenCalled();
  });

  it('an overwrite of a JPEG carries the source EXIF for the adjusted size', async () => {
    await run('/p/a.jpg', adjustPage(steps), (io, r) => io.write(r, '/p/a.jpg', 'image/jpeg', 0.9, image('/p/a.jpg')));
    expect(carryExif).toHaveBeenCalledTimes(1);
    expect(carryExif.mock.calls[0].slice(2)).toEqual([16, 8]);
    // The render asked for PNG: the JPEG is composited again, with the same steps.
    expect(host.composite.mock.calls.map((c) => [c[2], c[5]])).toEqual([
      ['image/png', { adjust: steps }],
      ['image/jpeg', expect.objectContaining({ adjust: steps })],
    ]);
    expect(writeOutputFile.mock.calls[0].slice(1)).toEqual(['a.jpg', '/p/a.jpg']);
  });

  it.each([
    ['a configuration with a step the host does not repeat', '/p/a.jpg', null, (): void => undefined],
    ['a file that is not a JPEG', '/p/a.png', steps, (): void => undefined],
    ['a JPEG the host leaves to the web view', '/p/cmyk.jpg', steps, (): void => void host.composite.mockRejectedValueOnce(new DecodeRefused('CMYK JPEG'))],
    [
      'steps the host parser refuses',
      '/p/a.jpg',
      steps,
      (): void => void host.composite.mockRejectedValueOnce(new CompositeError('invalid args `adjust` for command `composite`: rotation by 7° is drawn by the web view')),
    ],
    [
      'a free crop past the edge of this photo',
      '/p/a.jpg',
      steps,
      (): void => void host.composite.mockRejectedValueOnce(new CompositeError("the free crop reaches past the picture's edge, where the web view's canvas filters clear pixels")),
    ],
  ])('%s keeps the whole-photo road', async (_name, path, hostAdjust, arrange) => {
    arrange();
    await run(path, adjustPage(hostAdjust), (io, r) => io.write(r, '/out/x.png', 'image/png', 1));
    expect(encodeImageToFile).toHaveBeenCalledTimes(1);
    expect(writeOutputFile).not.toHaveBeenCalled();
  });

  it.each([
    ['damaged data', new DecodeDamaged('premature end'), '图片解码失败：premature end'],
    ['any other host failure', new CompositeError('out of memory'), 'out of memory'],
  ])('%s fails the photo instead of drawing it again', async (_name, failure, text) => {
    host.composite.mockRejectedValueOnce(failure);
    const io = createBrowserIo({ workers: 1 });
    await expect(io.render(request('/p/a.jpg', adjustPage(steps), 'png'))).rejects.toThrow(text);
    expect(encodeImageToFile).not.toHaveBeenCalled();
    io.dispose?.();
  });
});
