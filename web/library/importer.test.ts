// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryHost } from '../framework/memoryHost';
import { diskImageUrl, loadImageBytes } from './imageBytes';
import { importBrowserFiles, importDiskPaths, importLookahead, listFolderImages, type ImportDeps } from './importer';
import { whenRead } from './importProgress';
import { LibraryStore, type UrlOwner } from './libraryStore';
import { ascii, buildJpeg, buildTiff } from './testing/jpegFixture';

let host: MemoryHost;
let store: LibraryStore;
let urls: { created: number; revoked: string[] };
let deps: ImportDeps;
let decoded: Blob[];
/** Sizes the stand-in decoder reports, by byte length of the file. */
let sizes: Map<number, [number, number]>;
/** Paths the stand-in host thumbnailer was asked for. */
let thumbnailed: string[];

beforeEach(() => {
  host = new MemoryHost().install();
  urls = { created: 0, revoked: [] };
  const owner: UrlOwner = { create: () => `blob:copy-${++urls.created}`, revoke: (u) => void urls.revoked.push(u) };
  store = new LibraryStore({ urls: owner, flushDelayMs: 0 });
  decoded = [];
  sizes = new Map();
  thumbnailed = [];
  deps = {
    // Like the host: JPEG and WebP only, the file's head and a small picture.
    thumbnail: async (p) => {
      thumbnailed.push(p);
      if (!/\.(jpe?g|webp)$/i.test(p)) throw 'unsupported image format';
      const bytes = host.files.get(p)?.bytes;
      if (!bytes) throw `cannot open ${p}: No such file or directory`;
      if (bytes.length === 0) throw 'not a JPEG file';
      const [width, height] = sizes.get(bytes.length) ?? [10, 20];
      return { size: bytes.length, width, height, head: bytes.slice(0, 1000), thumb: new TextEncoder().encode('thumb'), thumbType: 'image/jpeg' };
    },
    readFile: (p) => host.invoke('read_file_binary', { filePath: p }) as Promise<ArrayBuffer>,
    decode: async (blob) => {
      decoded.push(blob);
      if (blob.size === 0) throw new Error('not an image');
      const [width, height] = sizes.get(blob.size) ?? [10, 20];
      return { width, height, thumb: null };
    },
    createUrl: () => `blob:url-${++urls.created}`,
    revokeUrl: (u) => void urls.revoked.push(u),
    pause: () => Promise.resolve(),
  };
});

afterEach(() => {
  host.uninstall();
  store.dispose();
  vi.restoreAllMocks();
});

function photo(w: number, h: number, date?: string): Uint8Array {
  const bytes = buildJpeg({ width: w, height: h, exif: date ? buildTiff({ order: 'II', exif: { 36867: ascii(date) } }) : undefined });
  sizes.set(bytes.length, [w, h]);
  return bytes;
}

/** Waits until the import's background work has filled what `check` expects. */
const settled = (check: () => void) => vi.waitFor(check, { timeout: 15_000 });

describe('listFolderImages', () => {
  it('keeps image files of the folder itself, with Linux paths, in listing order', async () => {
    host.writeFile('/home/u/pics/A.JPG', photo(4, 3));
    host.writeFile('/home/u/pics/b.txt', 'text');
    host.writeFile('/home/u/pics/d.jpeg', photo(4, 3));
    host.writeFile('/home/u/pics/sub/c.png', 'png');
    host.mkdirs('/home/u/pics/e.png');
    expect(await listFolderImages('/home/u/pics')).toEqual(['/home/u/pics/A.JPG', '/home/u/pics/d.jpeg']);
  });

  it('sorts in natural name order whatever order the folder lists', async () => {
    for (const name of ['IMG_10.jpg', 'img_2.jpg', 'IMG_1.jpg', 'b.png', 'IMG_2.JPG', 'a10.webp', 'a9.webp', 'IMG_02.jpg'])
      host.writeFile(`/p/${name}`, 'x');
    expect((await listFolderImages('/p')).map((p) => p.slice(3))).toEqual([
      'a9.webp',
      'a10.webp',
      'b.png',
      'IMG_1.jpg',
      'IMG_02.jpg',
      'IMG_2.JPG',
      'img_2.jpg',
      'IMG_10.jpg',
    ]);
  });
});

describe('importDiskPaths', () => {
  it('adds placeholders at once, then fills each file with its size, dimensions and capture time, keeping no bytes', async () => {
    host.writeFile('/p/A.JPG', photo(6000, 4000, '2024:05:06 07:08:09'));
    host.writeFile('/p/b.png', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52, 0, 0, 0, 7, 0, 0, 0, 5]));
    sizes.set(24, [7, 5]);
    const running = importDiskPaths(['/p/A.JPG', '/p/b.png', '/p/notes.txt'], store, deps);
    expect(store.images.map((i) => [i.name, i.objectUrl, i.size, i.mimeType, i.sourceDir, i.path])).toEqual([
      ['A.JPG', '', 0, 'image/jpeg', '/p', '/p/A.JPG'],
      ['b.png', '', 0, 'image/png', '/p', '/p/b.png'],
    ]);
    await expect(running).resolves.toBe(2);
    await settled(() => expect(store.images.map((i) => i.width)).toEqual([6000, 7]));
    const [a, b] = store.images;
    expect(a).toMatchObject({ width: 6000, height: 4000, exifDateTime: '2024-05-06 07:08:09', objectUrl: diskImageUrl('/p/A.JPG') });
    expect(a.size).toBe(host.files.get('/p/A.JPG')!.bytes.length);
    expect(b).toMatchObject({ width: 7, height: 5, size: 24, objectUrl: diskImageUrl('/p/b.png') });
    expect(b.exifDateTime).toBeUndefined();
    // The host made the JPEG's thumbnail; only the PNG it refused was read whole, in the page.
    expect(thumbnailed).toEqual(['/p/A.JPG', '/p/b.png']);
    expect(host.calls.filter((c) => c.command === 'read_file_binary').map((c) => c.args.filePath)).toEqual(['/p/b.png']);
    expect(store.images.filter((i) => i.sourceBlob)).toEqual([]);
    // The bytes are still there, read on demand, exactly as on disk.
    const readFile = deps.readFile;
    expect(await loadImageBytes(a, { readFile })).toEqual(host.files.get('/p/A.JPG')!.bytes);
    expect(await loadImageBytes(b, { readFile })).toEqual(host.files.get('/p/b.png')!.bytes);
  });

  it('importing the same paths again adds and reads nothing, while the same name in another folder is a new photo', async () => {
    host.writeFile('/one/IMG_1.JPG', photo(4, 3));
    host.writeFile('/two/IMG_1.JPG', photo(4, 3));
    await importDiskPaths(['/one/IMG_1.JPG'], store, deps);
    const reads = () => thumbnailed.length;
    expect(reads()).toBe(1);
    await expect(importDiskPaths(['/one/IMG_1.JPG'], store, deps)).resolves.toBe(0);
    expect(reads()).toBe(1);
    await expect(importDiskPaths(['/two/IMG_1.JPG'], store, deps)).resolves.toBe(1);
    expect(store.images.map((i) => i.path)).toEqual(['/one/IMG_1.JPG', '/two/IMG_1.JPG']);
  });

  it('leaves the placeholder of a file that cannot be read, gives one no decoder reads its address, and goes on with the next', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.writeFile('/p/ok.jpg', photo(4, 3));
    host.writeFile('/p/empty.jpg', new Uint8Array(0));
    const paths = ['/p/missing.jpg', '/p/empty.jpg', '/p/ok.jpg'];
    const importing = importDiskPaths(paths, store, deps);
    // What waits for a photo of this import learns how its reading ended.
    const outcomes = paths.map((p) => whenRead(p));
    await importing;
    expect((await Promise.all(outcomes)).map((o) => o?.objectUrl ?? null)).toEqual([null, diskImageUrl('/p/empty.jpg'), diskImageUrl('/p/ok.jpg')]);
    // A batch holding the placeholder learns it even after the import is over.
    expect((await whenRead('/p/ok.jpg'))?.objectUrl).toBe(diskImageUrl('/p/ok.jpg'));
    expect(whenRead('/p/never-imported.jpg')).toBeNull();
    await settled(() =>
      expect(store.images.map((i) => [i.name, i.objectUrl, i.width])).toEqual([
        ['missing.jpg', '', 0],
        // Selectable, so the preview and an export can say it cannot be decoded.
        ['empty.jpg', diskImageUrl('/p/empty.jpg'), 0],
        ['ok.jpg', diskImageUrl('/p/ok.jpg'), 4],
      ]),
    );
    // The host could not open it; the page does not try again itself.
    expect(errors).toHaveBeenCalledWith('处理文件 missing.jpg 失败:', 'cannot open /p/missing.jpg: No such file or directory');
  });

  it('never hands the web view a file the host refused to decode, and goes on with the next', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.writeFile('/p/bomb.jpg', photo(4, 3));
    host.writeFile('/p/ok.jpg', photo(4, 3));
    const refusing = { ...deps, thumbnail: async (p: string) => (p.endsWith('bomb.jpg') ? Promise.reject('image too large: 65000×65000') : deps.thumbnail(p)) };
    await importDiskPaths(['/p/bomb.jpg', '/p/ok.jpg'], store, refusing);
    await settled(() => expect(store.images.map((i) => [i.name, i.width])).toEqual([['bomb.jpg', 0], ['ok.jpg', 4]]));
    expect(errors).toHaveBeenCalledWith('获取图片尺寸失败 bomb.jpg:', 'image too large: 65000×65000');
    expect(host.calls.filter((c) => c.command === 'read_file_binary')).toEqual([]);
    expect(decoded).toEqual([]);
  });

  it('reads nothing past the look-ahead after the library is cleared mid-import and makes no URL for files in flight', async () => {
    const paths = Array.from({ length: 20 }, (_, i) => `/p/${i + 1}.jpg`);
    for (const p of paths) host.writeFile(p, photo(4, 3));
    let first = true;
    const slowDeps: ImportDeps = {
      ...deps,
      thumbnail: async (p) => {
        if (first) {
          first = false;
          // While the first photo is being read the user clears the library.
          store.clearImages();
        }
        return deps.thumbnail(p);
      },
    };
    await importDiskPaths(paths, store, slowDeps);
    expect(thumbnailed.length).toBeLessThanOrEqual(importLookahead());
    expect(urls.created).toBe(0);
    expect(store.images).toEqual([]);
  });
});

describe('importBrowserFiles', () => {
  const file = (name: string, bytes: Uint8Array | string, type: string, lastModified = 1) =>
    new File([bytes as BlobPart], name, { type, lastModified });

  it('imports the images of a drop, warns that they have no path, and measures them', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const files = [
      file('a.jpg', photo(300, 200, '2022:01:02 03:04:05'), 'image/jpeg'),
      file('notes.txt', 'hello', 'text/plain'),
      file('b.webp', new Uint8Array(20), 'image/webp'),
    ];
    await expect(importBrowserFiles(files, store, deps)).resolves.toBe(2);
    await settled(() => expect(store.images.map((i) => i.width)).toEqual([300, 10]));
    expect(warn).toHaveBeenCalledWith('[SharedImageLibrary] 这批图片没有磁盘路径，「覆盖原图」不可用：', 'a.jpg, b.webp');
    const [a, b] = store.images;
    expect(a).toMatchObject({ name: 'a.jpg', width: 300, height: 200, exifDateTime: '2022-01-02 03:04:05', mimeType: 'image/jpeg' });
    expect(a.path).toBeUndefined();
    expect(b).toMatchObject({ name: 'b.webp', width: 10, height: 20 });
  });

  it('logs a file that cannot be decoded and keeps it', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await importBrowserFiles([file('empty.png', new Uint8Array(0), 'image/png')], store, deps);
    expect(errors.mock.calls[0][0]).toBe('获取图片尺寸失败 empty.png:');
    expect(store.images.map((i) => [i.name, i.width])).toEqual([['empty.png', 0]]);
  });

  it('drops the same file again without keeping a URL for it; a different photo of the same name is kept', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await importBrowserFiles([file('IMG_1.JPG', 'aaaa', 'image/jpeg', 5)], store, deps);
    await importBrowserFiles([file('IMG_1.JPG', 'aaaa', 'image/jpeg', 5), file('IMG_1.JPG', 'bbbb', 'image/jpeg', 9)], store, deps);
    expect(store.images).toHaveLength(2);
    expect(urls.revoked).toEqual(['blob:url-2']);
  });
});
