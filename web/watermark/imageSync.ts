// Keeps the watermark page's image list in step with the library without
// reloading pictures whose source did not change.
import type { SharedImage } from '../library';

/** What decides whether a page record can be kept: the picture and the capture data the cards print. */
export function panelImageKey(image: SharedImage): string {
  return [image.objectUrl, image.exifDateTime, image.exifAltitude, image.exifLatitude, image.exifLongitude].map((v) => (v === undefined ? '' : String(v))).join('|');
}

export interface ImageSyncState<P> {
  images: P[];
  /** id -> key of the library images the list was last built from. */
  keys: Map<string, string>;
}

/** The next list, or the same state when no id and no key changed. */
export function syncPanelImages<P>(
  state: ImageSyncState<P>,
  library: readonly SharedImage[],
  toPanelImage: (image: SharedImage) => P,
  idOf: (record: P) => string,
): ImageSyncState<P> {
  const keys = new Map(library.map((img) => [img.id, panelImageKey(img)]));
  const same = keys.size === state.keys.size && [...keys].every(([id, key]) => state.keys.get(id) === key);
  if (same) return state;
  const existing = new Map(state.images.map((p) => [idOf(p), p]));
  const images = library.map((img) => {
    const kept = existing.get(img.id);
    return kept !== undefined && state.keys.get(img.id) === keys.get(img.id) ? kept : toPanelImage(img);
  });
  return { images, keys };
}
