// @vitest-environment node
import { expect, it } from 'vitest';
import type { SharedImage } from '../library';
import { panelImageKey, syncPanelImages, type ImageSyncState } from './imageSync';
import { scaledImageSize } from './layers';

const img = (id: string, extra: Partial<SharedImage> = {}): SharedImage => ({ id, name: `${id}.jpg`, objectUrl: `blob:${id}`, size: 1, width: 1, height: 1, mimeType: 'image/jpeg', ...extra });
let made = 0;
const toPanel = (i: SharedImage) => ({ id: i.id, serial: ++made });
const sync = (s: ImageSyncState<{ id: string; serial: number }>, lib: SharedImage[]) => syncPanelImages(s, lib, toPanel, (p) => p.id);

it('keeps the record of an unchanged image, rebuilds changed ones, follows the library order', () => {
  const first = sync({ images: [], keys: new Map() }, [img('a'), img('b', { exifDateTime: '2026-01-01 00:00:00' })]);
  expect(sync(first, [img('a'), img('b', { exifDateTime: '2026-01-01 00:00:00' })])).toBe(first);
  const moved = sync(first, [img('b', { exifDateTime: '2026-01-01 00:00:00', exifLatitude: 22.5 }), img('a'), img('c')]);
  expect(moved.images.map((p) => p.id)).toEqual(['b', 'a', 'c']);
  expect(moved.images[1]).toBe(first.images[0]);
  // A new position must refill the cards of that photo.
  expect(moved.images[0]).not.toBe(first.images[1]);
});

it.each([
  [{}, 'blob:x||||'],
  [{ exifDateTime: 't', exifAltitude: 0, exifLatitude: -1.5, exifLongitude: 2 }, 'blob:x|t|0|-1.5|2'],
])('key of %j', (extra, key) => {
  expect(panelImageKey(img('x', extra))).toBe(key);
});

it.each([
  [150, 100, 0.5, 75, 50],
  [3, 3, 0.01, 1, 1],
  [1000, 10, 0.01, 10, 1],
])('a %s × %s picture at %s draws %s × %s', (w, h, s, ew, eh) => {
  expect(scaledImageSize(w, h, s)).toEqual({ width: ew, height: eh });
});
