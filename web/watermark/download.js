// Saving a rendered canvas through the web view's download.
import { encodeImage } from '../framework/encode';
export async function downloadCanvasAsImage(canvas, fileName, format = 'png') {
    const type = format === 'png' ? 'image/png' : format === 'webp' ? 'image/webp' : 'image/jpeg';
    const bytes = await encodeImage(canvas, type, 0.9);
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    try {
        const a = document.createElement('a');
        a.href = url;
        a.download = fileName;
        document.body.appendChild(a);
        a.click();
        a.remove();
    }
    finally {
        setTimeout(() => URL.revokeObjectURL(url), 1000);
    }
}
