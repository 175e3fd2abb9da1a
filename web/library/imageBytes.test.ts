// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { acquireImageUrl, diskImageUrl, hasImageBytes, loadImageBlob, loadImageBytes, withImageUrl } from './imageBytes';
import type { SharedImage } from './types';
import { beginReading, finishReading } from './importProgress';

function image(extra: Partial<SharedImage>): SharedImage {
  return { id: 'i', name: 'p.jpg', objectUrl: '', size: 3, width: 4, height: 5, mimeType: 'image/jpeg', ...extra };
}

const files = new Map([['/photos/p.jpg', new Uint8Array([0xff, 0xd8, 0xff, 9])]]);
const reads: string[] = [];
const deps = {
  readFile: async (path: string) => {
    reads.push(path);
    const f = files.get(path);
    if (!f) throw `File not found: ${path}`;
    return f.slice().buffer;
  },
};

describe('loadImageBytes', () => {
  const held = new Blob([new Uint8Array([7, 8, 9])], { type: 'image/png' });
  it.each<[string, Partial<SharedImage>, number[]]>([
    ['a dropped file gives its own bytes', { sourceBlob: held, objectUrl: 'blob:held' }, [7, 8, 9]],
    ['a disk import reads its file', { path: '/photos/p.jpg', objectUrl: diskImageUrl('/photos/p.jpg') }, [0xff, 0xd8, 0xff, 9]],
    ['a copy of a disk import reads the file it came from', { objectUrl: diskImageUrl('/photos/p.jpg') }, [0xff, 0xd8, 0xff, 9]],
    ['replaced bytes win over the path', { path: '/photos/p.jpg', sourceBlob: held, objectUrl: 'blob:new' }, [7, 8, 9]],
  ])('%s', async (_, extra, want) => {
    const img = image(extra);
    expect(hasImageBytes(img)).toBe(true);
    expect(Array.from(await loadImageBytes(img, deps))).toEqual(want);
  });

  it('refuses a disk import that is still loading instead of reading its file half-imported', async () => {
    const loading = image({ path: '/photos/p.jpg' });
    expect(hasImageBytes(loading)).toBe(false);
    reads.length = 0;
    await expect(loadImageBytes(loading, deps)).rejects.toThrow('图片 p.jpg 还没有读入');
    expect(reads).toEqual([]);
  });

  it.each<[string, boolean]>([
    ['reads the file once the import has read it', true],
    ['refuses it when the import could not read it', false],
  ])('waits for a disk import still reading the photo: %s', async (_what, readable) => {
    const loading = image({ path: '/photos/p.jpg' });
    beginReading(['/photos/p.jpg']);
    reads.length = 0;
    const bytes = loadImageBytes(loading, deps);
    await Promise.resolve();
    expect(reads).toEqual([]);
    finishReading('/photos/p.jpg', readable ? { objectUrl: diskImageUrl('/photos/p.jpg') } : null);
    if (readable) expect(Array.from(await bytes)).toEqual([0xff, 0xd8, 0xff, 9]);
    else await expect(bytes).rejects.toThrow('图片 p.jpg 还没有读入');
  });

  it('passes on the host reason when the file has gone', async () => {
    await expect(loadImageBytes(image({ path: '/gone.jpg', objectUrl: diskImageUrl('/gone.jpg') }), deps)).rejects.toBe('File not found: /gone.jpg');
  });

  it('a blob of a disk import has the image type and the exact bytes', async () => {
    const blob = await loadImageBlob(image({ path: '/photos/p.jpg', objectUrl: diskImageUrl('/photos/p.jpg'), mimeType: 'image/webp' }), deps);
    expect(blob.type).toBe('image/webp');
    expect(Array.from(new Uint8Array(await blob.arrayBuffer()))).toEqual([0xff, 0xd8, 0xff, 9]);
  });
});

describe('image URLs on demand', () => {
  afterEach(() => vi.restoreAllMocks());

  it('a disk import gets a URL of its own that is revoked after use, even when the use fails', async () => {
    const made: Blob[] = [];
    vi.spyOn(URL, 'createObjectURL').mockImplementation((b) => `blob:made-${made.push(b as Blob)}`);
    const revoked = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
    const img = image({ path: '/photos/p.jpg', objectUrl: diskImageUrl('/photos/p.jpg') });
    let seen = '';
    await expect(
      withImageUrl(
        img,
        (url) => {
          seen = url;
          expect(revoked).not.toHaveBeenCalled();
          throw new Error('draw failed');
        },
        deps,
      ),
    ).rejects.toThrow('draw failed');
    expect(seen).toBe('blob:made-1');
    expect(Array.from(new Uint8Array(await made[0].arrayBuffer()))).toEqual([0xff, 0xd8, 0xff, 9]);
    expect(revoked.mock.calls).toEqual([['blob:made-1']]);
  });

  it('an image that holds its bytes lends the library URL, which release leaves alone', async () => {
    const created = vi.spyOn(URL, 'createObjectURL');
    const revoked = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
    const lease = await acquireImageUrl(image({ sourceBlob: new Blob([new Uint8Array([1])]), objectUrl: 'blob:library' }), deps);
    expect(lease.url).toBe('blob:library');
    lease.release();
    expect(created).not.toHaveBeenCalled();
    expect(revoked).not.toHaveBeenCalled();
  });
});
