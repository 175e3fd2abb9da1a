// Bytes of library images for the EXIF editor, read on demand through the
// library (a disk photo's file, or the bytes a dropped file or result
// holds), and the JPEG conversion of other formats through the interface's
// one encoder.
import { encodeImage } from '../../framework';
import { loadImageBytes, withImageUrl } from '../../library';
import { isJpegBytes, writeExifToBytes } from './engine/exifService';
export const DECODE_FAILED = '图片加载失败，可能是 HEIC / 损坏文件';
/** The image's file bytes, exactly as on disk or as dropped. */
export function readImageBytes(image) {
    return loadImageBytes(image);
}
/** JPEG bytes of any image the web view can decode, drawn on white. */
export async function convertToJpeg(url, quality = 0.92) {
    const img = new Image();
    img.crossOrigin = 'anonymous';
    await new Promise((resolve, reject) => {
        img.onload = () => resolve();
        img.onerror = () => reject(new Error(DECODE_FAILED));
        img.src = url;
    });
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const ctx = canvas.getContext('2d');
    if (!ctx)
        throw new Error('Canvas 2D 上下文不可用');
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.drawImage(img, 0, 0);
    try {
        return await encodeImage(canvas, 'image/jpeg', quality);
    }
    catch {
        throw new Error('canvas toBlob 失败');
    }
}
/** The JPEG conversion of a library image; its full picture is read for it and let go after. */
export function convertImageToJpeg(image, quality) {
    return withImageUrl(image, (url) => convertToJpeg(url, quality));
}
/** JPEG bytes of a library image: its own bytes when they are JPEG, else its conversion. */
export async function jpegBytesOf(image) {
    const bytes = await readImageBytes(image);
    if (isJpegBytes(bytes))
        return { bytes, converted: false };
    return { bytes: await convertImageToJpeg(image), converted: true };
}
/** The written JPEG of one image with its edits and clear-all mark. */
export async function changedBytesOf(image, edits, options) {
    const source = await jpegBytesOf(image);
    return { bytes: writeExifToBytes(source.bytes, edits, options), converted: source.converted };
}
