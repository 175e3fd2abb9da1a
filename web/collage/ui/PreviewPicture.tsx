// A placed photo on the on-screen canvas, drawn from a copy sized to what
// the view shows (see previewPictures.ts).
import { forwardRef, useEffect, useImperativeHandle, useRef, type CanvasHTMLAttributes } from 'react';
import { previewLongSide, usePreviewBitmap, type PixelSize } from './previewPictures';

export interface PreviewPictureProps extends Omit<CanvasHTMLAttributes<HTMLCanvasElement>, 'src' | 'part'> {
  url: string | null;
  /** The photo's own pixel size, when known. */
  original: PixelSize | null;
  /** How large the whole photo is shown, in canvas units. */
  shown: PixelSize;
  zoom: number;
  /** The part of the photo this element shows, in fractions of it; the whole photo by default. */
  part?: { x: number; y: number; width: number; height: number };
}

const WHOLE = { x: 0, y: 0, width: 1, height: 1 };

export const PreviewPicture = forwardRef<HTMLCanvasElement | null, PreviewPictureProps>(function PreviewPicture(
  { url, original, shown, zoom, part = WHOLE, ...rest },
  ref,
) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  useImperativeHandle(ref, () => canvasRef.current as HTMLCanvasElement);
  const dpr = typeof window !== 'undefined' ? window.devicePixelRatio || 1 : 1;
  const bitmap = usePreviewBitmap(url, previewLongSide(shown, zoom, dpr, original), original);
  const { x, y, width, height } = part;

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || !bitmap) return;
    const sx = x * bitmap.width;
    const sy = y * bitmap.height;
    const sw = Math.max(1, width * bitmap.width);
    const sh = Math.max(1, height * bitmap.height);
    canvas.width = Math.max(1, Math.round(sw));
    canvas.height = Math.max(1, Math.round(sh));
    const ctx = canvas.getContext('2d');
    if (!ctx) return;
    ctx.clearRect(0, 0, canvas.width, canvas.height);
    ctx.drawImage(bitmap, sx, sy, sw, sh, 0, 0, canvas.width, canvas.height);
    canvas.dataset.ready = String(Math.max(bitmap.width, bitmap.height));
  }, [bitmap, x, y, width, height]);

  // Until a copy is ready the element holds no pixels at all (not the default 300 × 150).
  return <canvas ref={canvasRef} width={1} height={1} data-src={url ?? undefined} {...rest} />;
});
