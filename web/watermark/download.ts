// Saving a rendered canvas through the web view's download.
import { encodeImage, type EncodeType } from '../framework/encode';
import type { AnyCanvas } from './canvas';

export async function downloadCanvasAsImage(canvas: AnyCanvas, fileName: string, format = 'png'): Promise<void> {
  const type: EncodeType = format === 'png' ? 'image/png' : format === 'webp' ? 'image/webp' : 'image/jpeg';
  const bytes = await encodeImage(canvas, type, 0.9);
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type }));
  try {
    const a = document.createElement('a');
    a.href = url;
    a.download = fileName;
    document.body.appendChild(a);
    a.click();
    a.remove();
  } finally {
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
}
