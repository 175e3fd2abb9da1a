// A picture the page holds on a canvas, as the preview shows it: one copy
// taken from the canvas, scaled from there to each size asked.
import { useEffect, useState } from 'react';
import type { PreviewPicture } from '../../../watermark/ui';

export function useCanvasPicture(canvas: HTMLCanvasElement | null): PreviewPicture | null {
  const [picture, setPicture] = useState<PreviewPicture | null>(null);
  useEffect(() => {
    setPicture(null);
    if (!canvas || canvas.width === 0) return undefined;
    let alive = true;
    let kept: ImageBitmap | null = null;
    createImageBitmap(canvas).then(
      (b) => {
        if (!alive) return b.close();
        kept = b;
        setPicture({ width: b.width, height: b.height, scaled: (w, h) => createImageBitmap(b, { resizeWidth: Math.max(1, w), resizeHeight: Math.max(1, h), resizeQuality: 'high' }) });
      },
      (e: unknown) => console.warn('原图预览失败:', e),
    );
    return () => {
      alive = false;
      kept?.close();
    };
  }, [canvas]);
  return picture;
}
