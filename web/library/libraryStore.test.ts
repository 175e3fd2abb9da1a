// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FLUSH_DELAY_MS, LibraryStore, type UrlOwner } from './libraryStore';
import { diskImageUrl, loadImageBytes } from './imageBytes';
import { mergeRelayImages } from './libraryOps';
import type { SharedImage } from './types';

class FakeUrls implements UrlOwner {
  n = 0;
  revoked: string[] = [];
  create = () => `blob:copy-${++this.n}`;
  revoke = (url: string) => void this.revoked.push(url);
}

function img(id: string, extra: Partial<SharedImage> = {}): SharedImage {
  return { id, name: `${id}.jpg`, objectUrl: `blob:${id}`, size: 100, width: 0, height: 0, mimeType: 'image/jpeg', ...extra };
}

function file(name: string, bytes: string, lastModified: number): File {
  return new File([bytes], name, { type: 'image/jpeg', lastModified });
}

let urls: FakeUrls;
let store: LibraryStore;

beforeEach(() => {
  vi.useFakeTimers();
  urls = new FakeUrls();
  store = new LibraryStore({ urls });
});

afterEach(() => {
  store.dispose();
  vi.useRealTimers();
});

const ids = () => store.images.map((i) => i.id);

describe('addImages de-duplication', () => {
  const a = file('IMG_1.JPG', 'aaaa', 1000);
  it.each([
    ['the same disk path again', img('x', { path: '/p/IMG_1.JPG', size: 0 }), img('y', { path: '/p/IMG_1.JPG', size: 0 }), false],
    ['the same name in another folder', img('x', { path: '/p/IMG_1.JPG', size: 0 }), img('y', { name: 'x.jpg', path: '/q/IMG_1.JPG', size: 0 }), true],
    ['the same dropped file again', img('x', { name: a.name, size: 4, sourceBlob: a }), img('y', { name: a.name, size: 4, sourceBlob: file('IMG_1.JPG', 'aaaa', 1000) }), false],
    ['a different photo with the same name and size', img('x', { name: a.name, size: 4, sourceBlob: a }), img('y', { name: a.name, size: 4, sourceBlob: file('IMG_1.JPG', 'bbbb', 2000) }), true],
    ['a result with the same name and size', img('x', { name: 'r.png' }), img('y', { name: 'r.png' }), false],
  ])('%s', (_label, first, second, added) => {
    store.addImages([first]);
    expect(store.addImages([second]).map((i) => i.id)).toEqual(added ? ['y'] : []);
    expect(ids()).toEqual(added ? ['x', 'y'] : ['x']);
  });

  it('keeps two equal images of one call and selects the first new one', () => {
    store.addImages([img('a', { name: 'same.jpg' }), img('b', { name: 'same.jpg' })]);
    expect(ids()).toEqual(['a', 'b']);
    expect(store.selectedImageId).toBe('a');
    store.addImages([img('c')]);
    expect(store.selectedImageId).toBe('a');
  });

  it('leaves the list untouched when nothing is new', () => {
    store.addImages([img('a')]);
    const before = store.getSnapshot();
    store.addImages([img('a2', { name: 'a.jpg' })]);
    expect(store.getSnapshot()).toBe(before);
  });
});

describe('duplicate families', () => {
  const blob = new Blob(['x']);

  it('numbers copies of copies within the first image family and inserts each after its source', () => {
    store.addImages([img('a', { sourceBlob: blob, path: '/p/a.jpg', sourceDir: '/p', stashedFrom: 's' }), img('b', { sourceBlob: blob })]);
    const c1 = store.duplicateImage('a')!;
    const c2 = store.duplicateImage(c1)!;
    expect(ids()).toEqual(['a', c1, c2, 'b']);
    const [copy1, copy2] = [store.getImageById(c1)!, store.getImageById(c2)!];
    expect([copy1.copyRootId, copy1.copyIndex, copy2.copyRootId, copy2.copyIndex]).toEqual(['a', 1, 'a', 2]);
    expect(copy1).toMatchObject({ sourceDir: '/p', objectUrl: 'blob:copy-1', sourceBlob: blob });
    expect(copy1.path).toBeUndefined();
    expect(copy1.stashedFrom).toBeUndefined();
    expect(c1).toMatch(/^\d+-copy-\d+-[0-9a-z]{1,6}$/);
    expect(store.selectedImageId).toBe(c2);
  });

  it('counts on after the highest index even when a middle copy was removed', () => {
    store.addImages([img('a', { sourceBlob: blob })]);
    const c1 = store.duplicateImage('a')!;
    const c2 = store.duplicateImage('a')!;
    store.removeImage(c1);
    const c3 = store.duplicateImage(c2)!;
    expect(store.getImageById(c3)!.copyIndex).toBe(3);
  });

  it('returns null for an image without bytes, a disk import still loading, or an unknown id', () => {
    store.addImages([img('a'), img('loading', { path: '/p/l.jpg', objectUrl: '' })]);
    expect(store.duplicateImage('a')).toBeNull();
    expect(store.duplicateImage('loading')).toBeNull();
    expect(store.duplicateImage('nope')).toBeNull();
    expect(ids()).toEqual(['a', 'loading']);
  });

  it('a copy of a disk photo reads the same file without a path of its own; the shared address goes with the last of them', async () => {
    const url = diskImageUrl('/p/a b#1.jpg');
    store.addImages([img('a', { path: '/p/a b#1.jpg', sourceDir: '/p', objectUrl: url })]);
    const c1 = store.duplicateImage('a')!;
    const copy = store.getImageById(c1)!;
    expect(copy).toMatchObject({ objectUrl: url, sourceDir: '/p', copyIndex: 1 });
    expect(copy.path).toBeUndefined();
    expect(copy.sourceBlob).toBeUndefined();
    const read: string[] = [];
    const readFile = async (path: string) => {
      read.push(path);
      return new Uint8Array([1, 2, 3]).buffer;
    };
    expect(await loadImageBytes(copy, { readFile })).toEqual(new Uint8Array([1, 2, 3]));
    expect(read).toEqual(['/p/a b#1.jpg']);

    store.removeImage('a');
    expect(urls.revoked).toEqual([]);
    store.removeImage(c1);
    expect(urls.revoked).toEqual([url]);
  });
});

describe('relay merge', () => {
  const origin = img('o1');
  const relay = (id: string, from?: string, extra: Partial<SharedImage> = {}) =>
    img(id, { library: 'relay', ...(from ? { relayFrom: from } : {}), ...extra });

  it('replaces the earlier result of the same source in place and drops a second one of the same call', () => {
    const list = [origin, relay('r1', 'o1', { relayGroup: 'g' }), relay('r2', 'o2')];
    const { list: next, revokedUrls, placedIds } = mergeRelayImages(list, [
      relay('n1', 'o1', { name: 'new.png', objectUrl: 'blob:n1' }),
      relay('n2', 'o1', { objectUrl: 'blob:n2' }),
    ]);
    expect(next.map((i) => i.id)).toEqual(['o1', 'r1', 'r2']);
    expect(next[1]).toMatchObject({ id: 'r1', name: 'new.png', objectUrl: 'blob:n1', relayFrom: 'o1', relayGroup: 'g' });
    expect(revokedUrls).toEqual(['blob:r1', 'blob:n2']);
    expect(placedIds).toEqual(['r1', null]);
  });

  it('relaying a relay result again replaces the result of its first source', () => {
    const list = [origin, relay('r1', 'o1')];
    const { list: next } = mergeRelayImages(list, [relay('n1', 'r1', { objectUrl: 'blob:n1' })]);
    expect(next.map((i) => [i.id, i.relayFrom, i.objectUrl])).toEqual([
      ['o1', undefined, 'blob:o1'],
      ['r1', 'o1', 'blob:n1'],
    ]);
  });

  it('appends a new result with the root of its chain as source', () => {
    const { list: next } = mergeRelayImages([origin], [relay('n1', 'o1')]);
    expect(next.map((i) => [i.id, i.relayFrom])).toEqual([
      ['o1', undefined],
      ['n1', 'o1'],
    ]);
  });

  it('appends a result without source instead of overwriting a split tile that has none either', () => {
    const tile = relay('t1', undefined, { relayGroup: 'collage' });
    const { list: next, revokedUrls } = mergeRelayImages([tile], [relay('fc', undefined)]);
    expect(next.map((i) => i.id)).toEqual(['t1', 'fc']);
    expect(revokedUrls).toEqual([]);
  });

  it('stops following a relayFrom cycle', () => {
    const list = [relay('r1', 'r2'), relay('r2', 'r1')];
    expect(() => mergeRelayImages(list, [relay('n', 'r1')])).not.toThrow();
  });

  it('upsertRelayImages revokes the replaced URLs and selects where the first result landed', () => {
    store.upsertRelayImages([relay('r1', 'o1')]);
    store.setSelectedImageId(null);
    store.upsertRelayImages([relay('n1', 'o1', { objectUrl: 'blob:n1' })]);
    expect(urls.revoked).toEqual(['blob:r1']);
    expect(store.selectedImageId).toBe('r1');
  });

  it('replaceRelayGroupImages swaps the group, keeps other images and does not leave the selection dangling', () => {
    store.addImages([origin]);
    store.replaceRelayGroupImages('collage', [relay('t1', undefined, { relayGroup: 'collage' })]);
    store.setSelectedImageId('t1');
    store.replaceRelayGroupImages('collage', [relay('t2', undefined, { relayGroup: 'collage' })]);
    expect(ids()).toEqual(['o1', 't2']);
    expect(urls.revoked).toEqual(['blob:t1']);
    expect(store.selectedImageId).toBe('t2');
  });
});

describe('queued updates', () => {
  it('applies queued fields in one change after the delay', () => {
    store.addImages([img('a'), img('b')]);
    const listener = vi.fn();
    store.subscribe(listener);
    store.updateImageDimensions('a', 40, 30);
    store.updateImage('a', { width: 41, exifDateTime: '2024-01-02 03:04:05' });
    store.updateImage('b', { size: 7 });
    expect(store.getImageById('a')!.width).toBe(0);
    vi.advanceTimersByTime(FLUSH_DELAY_MS);
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.getImageById('a')).toMatchObject({ width: 41, height: 30, exifDateTime: '2024-01-02 03:04:05' });
    expect(store.getImageById('b')!.size).toBe(7);
  });

  it.each([
    ['removeImage', (s: LibraryStore) => s.removeImage('b')],
    ['addImages', (s: LibraryStore) => s.addImages([img('c')])],
    ['addImagesToFront', (s: LibraryStore) => s.addImagesToFront([img('c')])],
    ['duplicateImage', (s: LibraryStore) => s.duplicateImage('b')],
    ['replaceImageAsset', (s: LibraryStore) => s.replaceImageAsset('b', { objectUrl: 'blob:b2' })],
    ['upsertRelayImages', (s: LibraryStore) => s.upsertRelayImages([img('r', { library: 'relay', relayFrom: 'b' })])],
  ])('flushes before %s so the queued fields are not lost', (_name, op) => {
    store.addImages([img('a'), img('b', { sourceBlob: new Blob(['b']) })]);
    store.updateImage('a', { width: 99 });
    op(store);
    expect(store.getImageById('a')!.width).toBe(99);
  });

  it('drops updates of removed images and releases the URL they carried', () => {
    store.addImages([img('a', { objectUrl: '' })]);
    store.updateImage('a', { objectUrl: 'blob:loaded' });
    store.clearImages();
    expect(urls.revoked).toEqual(['blob:loaded']);
    vi.advanceTimersByTime(FLUSH_DELAY_MS);
    expect(store.images).toEqual([]);
  });

  it('keeps the list identity when no queued id is present any more', () => {
    store.addImages([img('a')]);
    const before = store.images;
    store.updateImage('gone', { width: 1 });
    vi.advanceTimersByTime(FLUSH_DELAY_MS);
    expect(store.images).toBe(before);
  });
});

describe('selection', () => {
  it.each([
    ['the last image', ['a', 'b', 'c'], 'c', 'b'],
    ['a middle image', ['a', 'b', 'c'], 'b', 'c'],
    ['the only image', ['a'], 'a', null],
  ])('removing %s while selected', (_label, list, removed, expected) => {
    store.addImages(list.map((id) => img(id)));
    store.setSelectedImageId(removed);
    store.removeImage(removed);
    expect(store.selectedImageId).toBe(expected);
    expect(urls.revoked).toEqual([`blob:${removed}`]);
  });

  it('picks the neighbour from the same library when a relay image sits at the removed index', () => {
    store.addImages([img('a'), img('b')]);
    store.upsertRelayImages([img('r', { library: 'relay', relayFrom: 'a' })]);
    store.addImages([img('c')]);
    store.setSelectedImageId('b');
    store.removeImage('b');
    expect(store.selectedImageId).toBe('c');
  });

  it('clearing the relay library while a relay image is selected selects the first origin image', () => {
    store.addImages([img('a'), img('b')]);
    store.upsertRelayImages([img('r', { library: 'relay', relayFrom: 'a' })]);
    store.setSelectedImageId('r');
    store.clearLibrary('relay');
    expect(ids()).toEqual(['a', 'b']);
    expect(store.selectedImageId).toBe('a');
    expect(urls.revoked).toEqual(['blob:r']);
  });

  it('switching to an empty library leaves nothing selected, back selects its first image', () => {
    store.addImages([img('a'), img('b')]);
    store.setSelectedImageId('b');
    store.setCurrentLibrary('relay');
    expect(store.selectedImageId).toBeNull();
    store.setCurrentLibrary('origin');
    expect(store.selectedImageId).toBe('a');
  });

  it('a click toggles, and a guard answering false keeps the selection', async () => {
    store.addImages([img('a'), img('b')]);
    const guard = vi.fn(async () => false);
    store.registerSelectGuard(guard);
    await store.requestSelectImage('b');
    expect(store.selectedImageId).toBe('a');
    await store.requestSelectImage('a');
    expect(store.selectedImageId).toBeNull();
    expect(guard).toHaveBeenCalledTimes(1);
    store.unregisterSelectGuard();
    await store.requestSelectImage('b');
    expect(store.selectedImageId).toBe('b');
  });

  it('addImagesToFront puts the images first and selects the first of them', () => {
    store.addImages([img('a')]);
    store.addImagesToFront([img('s1'), img('s2')]);
    expect(ids()).toEqual(['s1', 's2', 'a']);
    expect(store.selectedImageId).toBe('s1');
  });

  it('replaceImageAsset keeps id and position and revokes only a changed URL', () => {
    store.addImages([img('a'), img('b')]);
    store.replaceImageAsset('a', { objectUrl: 'blob:a', name: 'same-url.png' });
    store.replaceImageAsset('a', { objectUrl: 'blob:a2', stashed: true });
    expect(ids()).toEqual(['a', 'b']);
    expect(store.getImageById('a')).toMatchObject({ objectUrl: 'blob:a2', name: 'same-url.png', stashed: true });
    expect(urls.revoked).toEqual(['blob:a']);
  });
});
