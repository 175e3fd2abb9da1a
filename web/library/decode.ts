// Decoding imported photos for the strip. A thumbnail is decoded at strip
// size: showing 100 camera photos through full-size <img> elements would keep
// 100 full decodes (about 96 MB each at 24 megapixels) alive at once.
import type { PixelSize } from './imageHeader';

/** Shorter side of a thumbnail, in device pixels (the strip shows about 72 CSS px). */
export const THUMB_EDGE = 160;

export interface DecodedImage {
  width: number;
  height: number;
  /** A small encoded picture for the strip, or null when it could not be made. */
  thumb: Blob | null;
}

function closeBitmap(bitmap: ImageBitmap): void {
  try {
    bitmap.close();
  } catch {
    // Already released.
  }
}

async function encodeThumb(bitmap: ImageBitmap, mimeType: string): Promise<Blob | null> {
  const scale = Math.min(1, THUMB_EDGE / Math.max(1, Math.min(bitmap.width, bitmap.height)));
  const w = Math.max(1, Math.round(bitmap.width * scale));
  const h = Math.max(1, Math.round(bitmap.height * scale));
  // JPEG thumbnails of JPEG photos are a tenth of the PNG size; keep PNG where transparency may matter.
  const type = mimeType === 'image/jpeg' ? 'image/jpeg' : 'image/png';
  if (typeof OffscreenCanvas !== 'undefined') {
    const canvas = new OffscreenCanvas(w, h);
    const ctx = canvas.getContext('2d');
    if (!ctx) return null;
    ctx.drawImage(bitmap, 0, 0, w, h);
    return canvas.convertToBlob({ type, quality: 0.85 });
  }
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d');
  if (!ctx) return null;
  ctx.drawImage(bitmap, 0, 0, w, h);
  return new Promise((resolve) => canvas.toBlob((b) => resolve(b), type, 0.85));
}

/** True when the decoded picture is the header's size turned by 90° (EXIF orientation 5 to 8). */
function turned(header: PixelSize, bitmap: { width: number; height: number }): boolean {
  if (header.width === header.height || bitmap.width === 0 || bitmap.height === 0) return false;
  const r = bitmap.width / bitmap.height;
  return Math.abs(r - header.height / header.width) < Math.abs(r - header.width / header.height);
}

/**
 * Size and thumbnail of an image. With the size from the file header the
 * photo is decoded straight to thumbnail size; without it (or for small
 * images) it is decoded whole and scaled down. Rejects when the image cannot
 * be decoded at all.
 */
export async function decodeForLibrary(blob: Blob, header: PixelSize | null): Promise<DecodedImage> {
  if (header && Math.min(header.width, header.height) > THUMB_EDGE * 2) {
    const landscape = header.width >= header.height;
    const bitmap = await createImageBitmap(
      blob,
      landscape ? { resizeHeight: THUMB_EDGE, resizeQuality: 'medium' } : { resizeWidth: THUMB_EDGE, resizeQuality: 'medium' },
    );
    try {
      const swap = turned(header, bitmap);
      const thumb = await encodeThumb(bitmap, blob.type).catch(() => null);
      return swap ? { width: header.height, height: header.width, thumb } : { ...header, thumb };
    } finally {
      closeBitmap(bitmap);
    }
  }
  const bitmap = await createImageBitmap(blob);
  try {
    const thumb = await encodeThumb(bitmap, blob.type).catch(() => null);
    return { width: bitmap.width, height: bitmap.height, thumb };
  } finally {
    closeBitmap(bitmap);
  }
}
