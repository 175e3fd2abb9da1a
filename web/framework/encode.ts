// The interface's one image encoder: every export turns pixels into file
// bytes here. The web view's own canvas encoders are slow (PNG), and its WebP
// encoder silently returns PNG, so nothing else in the interface calls
// toBlob/convertToBlob for an export.
//
// Quality follows the web convention (0–1) at this boundary.

export type EncodeType = 'image/png' | 'image/jpeg' | 'image/webp';

/** Un-premultiplied RGBA pixels, width × height × 4 bytes. */
export interface RgbaPixels {
  width: number;
  height: number;
  data: Uint8ClampedArray | Uint8Array;
}

export type EncodeSource = HTMLCanvasElement | OffscreenCanvas | ImageData | RgbaPixels;

export class EncodeError extends Error {
  override name = 'EncodeError';
}

export const ENCODE_TYPES: readonly EncodeType[] = ['image/png', 'image/jpeg', 'image/webp'];

/** Whether the bytes start with the signature of the requested type. */
export function hasSignature(bytes: Uint8Array, type: EncodeType): boolean {
  switch (type) {
    case 'image/jpeg':
      return bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
    case 'image/png':
      return bytes.length >= 8 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
    case 'image/webp':
      return (
        bytes.length >= 12 &&
        String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]) === 'RIFF' &&
        String.fromCharCode(bytes[8], bytes[9], bytes[10], bytes[11]) === 'WEBP'
      );
  }
}

function isCanvas(source: EncodeSource): source is HTMLCanvasElement | OffscreenCanvas {
  return (
    (typeof HTMLCanvasElement !== 'undefined' && source instanceof HTMLCanvasElement) ||
    (typeof OffscreenCanvas !== 'undefined' && source instanceof OffscreenCanvas)
  );
}

async function canvasBlob(canvas: HTMLCanvasElement | OffscreenCanvas, type: EncodeType, quality: number): Promise<Blob> {
  if ('convertToBlob' in canvas) return canvas.convertToBlob({ type, quality });
  return new Promise((resolve, reject) =>
    canvas.toBlob((b) => (b ? resolve(b) : reject(new EncodeError('画布编码失败'))), type, quality),
  );
}

function toCanvas(source: ImageData | RgbaPixels): OffscreenCanvas {
  const canvas = new OffscreenCanvas(source.width, source.height);
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new EncodeError('无法创建画布');
  const data =
    source instanceof ImageData
      ? source
      : new ImageData(new Uint8ClampedArray(source.data), source.width, source.height);
  ctx.putImageData(data, 0, 0);
  return canvas;
}

/**
 * Encodes pixels as a file of the given type. The result's signature is
 * checked: a call never returns bytes of another type than it was asked for.
 */
export async function encodeImage(source: EncodeSource, type: EncodeType, quality = 0.92): Promise<Uint8Array> {
  if (!ENCODE_TYPES.includes(type)) throw new EncodeError(`不支持的图片格式: ${String(type)}`);
  // The web view's WebP encoder writes PNG under the WebP name.
  if (type === 'image/webp') throw new EncodeError('此环境不支持 WebP 编码');
  const canvas = isCanvas(source) ? source : toCanvas(source);
  const blob = await canvasBlob(canvas, type, quality);
  const bytes = new Uint8Array(await blob.arrayBuffer());
  if (!hasSignature(bytes, type)) throw new EncodeError(`编码结果不是 ${type}`);
  return bytes;
}
