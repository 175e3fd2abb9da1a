// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type * as Framework from '../framework';
import type { PageExport, PanelImage } from '../library/model';

// The road in the desktop app, with the host and the render workers stood in
// for: what matters here is what the road tells the encoder.
const encodeImage = vi.fn(async (..._args: unknown[]) => new Uint8Array([0xff, 0xd8, 0xff]));
const encodeImageToFile = vi.fn(async (..._args: unknown[]) => ({ size: 3 }));

vi.mock('../framework/encode', () => ({
  encodeImage: (...args: unknown[]) => encodeImage(...args),
  encodeImageToFile: (...args: unknown[]) => encodeImageToFile(...args),
}));

vi.mock('../framework', async (importOriginal) => ({
  ...(await importOriginal<typeof Framework>()),
  isNativeShell: () => true,
  usableCores: () => Promise.resolve(4),
  usableCoresNow: () => 4,
  // Host-decoded JPEG pixels: opaque grey.
  decodeImageInto: async (_path: string, bufferFor: (n: number) => Uint8Array | Promise<Uint8Array>) => {
    const data = await bufferFor(2 * 2 * 4);
    data.fill(128);
    for (let i = 3; i < data.length; i += 4) data[i] = 255;
    return { width: 2, height: 2, data };
  },
  // No buffer worker here: the page makes its buffers itself.
  WorkerClient: class {
    call() {
      return Promise.reject(new Error('no worker'));
    }
    terminate() {}
  },
}));

vi.mock('../library/imageBytes', () => ({
  diskSourceOf: (image: { path?: string }) => image.path || null,
  hasImageBytes: () => true,
  loadImageBlob: async () => new Blob([new Uint8Array([0x89, 0x50, 0x4e, 0x47])]),
  imageDamage: async () => null,
}));

// The worker draws whatever it is given; a file it decodes itself comes
// back half transparent, as a PNG with alpha would.
vi.mock('./renderPool', () => ({
  RenderPoolBroken: class extends Error {},
  RenderPool: class {
    broken = false;
    render(job: { pixels?: { width: number; height: number; data: Uint8Array } }) {
      if (job.pixels) return Promise.resolve({ ok: true, ...job.pixels });
      return Promise.resolve({ ok: true, width: 2, height: 2, data: new Uint8ClampedArray([9, 9, 9, 0, 9, 9, 9, 255, 9, 9, 9, 128, 9, 9, 9, 255]) });
    }
    dispose() {}
  },
}));

const { createBrowserIo } = await import('./browserIo');

function image(path: string): PanelImage {
  return { id: path, name: path.slice(path.lastIndexOf('/') + 1), path, size: 4, objectUrl: 'blob:x', originalImage: null };
}

/** A page that draws in its render workers (the stand-in worker class above). */
const page: PageExport = {
  mode: 'drawn',
  defaultSuffix: '_x',
  renderOnPage: () => Promise.reject(new Error('drawn in workers')),
  worker: { spawn: () => new Worker('render.js'), settings: () => [] },
};

const request = (path: string) => ({
  image: image(path),
  page,
  config: {},
  format: 'png' as const,
  quality: 1,
  autoFormat: false,
});

describe('the processing road vouches for opacity only when it knows it', () => {
  beforeEach(() => {
    vi.stubGlobal('Worker', class {});
    encodeImage.mockClear();
    encodeImageToFile.mockClear();
  });
  afterEach(() => vi.unstubAllGlobals());

  const cases = [
    { name: 'a JPEG the host decoded', path: '/photos/a.jpg', opaque: true },
    { name: 'a PNG with alpha', path: '/photos/b.png', opaque: false },
  ];

  it.each(cases)('$name: written and encoded with opaque $opaque', async ({ path, opaque }) => {
    const io = createBrowserIo({ workers: 1 });
    try {
      const r = await io.render(request(path));
      await io.write(r, '/out/x.png', 'image/png', 1);
      expect(encodeImageToFile).toHaveBeenCalledTimes(1);
      expect(encodeImageToFile.mock.calls[0][4]).toMatchObject({ opaque });

      await io.encode(r, 'image/png', 1);
      expect(encodeImage).toHaveBeenCalledTimes(1);
      expect(encodeImage.mock.calls[0][3]).toMatchObject({ opaque });
      r.release();
    } finally {
      io.dispose?.();
    }
  });
});
