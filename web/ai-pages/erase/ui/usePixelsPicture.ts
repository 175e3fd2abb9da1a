// The erase result as the preview shows it: one bitmap made from its rows,
// scaled from there to each size asked. The rows stay the result; the
// bitmap is only for the screen.
import { useEffect, useState } from 'react';
import type { EnginePixels } from '../../../imaging/canvas';
import type { PreviewPicture } from '../../../watermark/ui';

export function usePixelsPicture(pixels: EnginePixels | null): PreviewPicture | null {
  const [picture, setPicture] = useState<PreviewPicture | null>(null);
  useEffect(() => {
    setPicture(null);
    if (!pixels || pixels.width === 0) return undefined;
    let alive = true;
    let kept: ImageBitmap | null = null;
    createImageBitmap(new ImageData(pixels.data as Uint8ClampedArray<ArrayBuffer>, pixels.width, pixels.height)).then(
      (b) => {
        if (!alive) return b.close();
        kept = b;
        setPicture({ width: b.width, height: b.height, scaled: (w, h) => createImageBitmap(b, { resizeWidth: Math.max(1, w), resizeHeight: Math.max(1, h), resizeQuality: 'high' }) });
      },
      (e: unknown) => console.warn('消除结果预览失败:', e),
    );
    return () => {
      alive = false;
      kept?.close();
    };
  }, [pixels]);
  return picture;
}
