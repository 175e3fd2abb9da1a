// The files behind the object URLs the collage shows. The page's content
// security policy keeps fetch() away from blob: addresses ("Load failed"),
// so a photo is decoded at a smaller size from its Blob, which the shared
// library and the background picker hand over here.
const blobs = new Map<string, Blob>();

/** Makes `blobs` the complete set of library files, keeping the page's own entries. */
export function syncPictureSources(library: readonly { objectUrl: string; sourceBlob?: Blob }[], own: readonly string[] = []): void {
  const keep = new Set(own);
  for (const url of [...blobs.keys()]) if (!keep.has(url)) blobs.delete(url);
  for (const image of library) if (image.objectUrl && image.sourceBlob) blobs.set(image.objectUrl, image.sourceBlob);
}

export function registerPictureSource(url: string, blob: Blob): void {
  blobs.set(url, blob);
}

export function forgetPictureSource(url: string): void {
  blobs.delete(url);
}

/** The file behind an address: a known Blob, else whatever fetch can read (never a blob: address here). */
export async function pictureBlob(url: string): Promise<Blob | null> {
  const known = blobs.get(url);
  if (known) return known;
  if (url.startsWith('blob:') || typeof fetch !== 'function') return null;
  try {
    return await (await fetch(url)).blob();
  } catch {
    return null;
  }
}
