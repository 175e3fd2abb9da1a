// Bytes of library images for the EXIF editor: from disk when the desktop
// shell can read the file, else from the image's object URL; and the JPEG
// conversion of other formats through the interface's one encoder.
import { commands, encodeImage, isNativeShell } from '../../framework';
import type { SharedImage } from '../../library';
import { isJpegBytes, writeExifToBytes, type ExifEdits, type WriteExifOptions } from './engine/exifService';

export const DECODE_FAILED = '图片加载失败，可能是 HEIC / 损坏文件';

async function fetchBytes(url: string): Promise<Uint8Array> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`读取图片失败（${response.status}）`);
  return new Uint8Array(await response.arrayBuffer());
}

/** The image's file bytes: `read_file_content` for a disk image inside the desktop shell, falling back to its object URL. */
export async function readImageBytes(image: Pick<SharedImage, 'path' | 'objectUrl'>): Promise<Uint8Array> {
  if (image.path && isNativeShell()) {
    try {
      return await commands.readFileContent(image.path);
    } catch (err) {
      // A moved or unreadable file: the library still holds the picture.
      if (!image.objectUrl) throw err;
    }
  }
  return fetchBytes(image.objectUrl);
}

/** JPEG bytes of any image the web view can decode, drawn on white. */
export async function convertToJpeg(url: string, quality = 0.92): Promise<Uint8Array> {
  const img = new Image();
  img.crossOrigin = 'anonymous';
  await new Promise<void>((resolve, reject) => {
    img.onload = () => resolve();
    img.onerror = () => reject(new Error(DECODE_FAILED));
    img.src = url;
  });
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth;
  canvas.height = img.naturalHeight;
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error('Canvas 2D 上下文不可用');
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.drawImage(img, 0, 0);
  try {
    return await encodeImage(canvas, 'image/jpeg', quality);
  } catch {
    throw new Error('canvas toBlob 失败');
  }
}

/** JPEG bytes of a library image: its own bytes when they are JPEG, else its conversion. */
export async function jpegBytesOf(image: Pick<SharedImage, 'path' | 'objectUrl'>): Promise<{ bytes: Uint8Array; converted: boolean }> {
  const bytes = await readImageBytes(image);
  if (isJpegBytes(bytes)) return { bytes, converted: false };
  return { bytes: await convertToJpeg(image.objectUrl), converted: true };
}

/** The written JPEG of one image with its edits and clear-all mark. */
export async function changedBytesOf(
  image: Pick<SharedImage, 'path' | 'objectUrl'>,
  edits: ExifEdits,
  options: WriteExifOptions,
): Promise<{ bytes: Uint8Array; converted: boolean }> {
  const source = await jpegBytesOf(image);
  return { bytes: writeExifToBytes(source.bytes, edits, options), converted: source.converted };
}
