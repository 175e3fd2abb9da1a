// Paints a preview-sized picture into a canvas of its own. The preview is
// shown as pixels, never encoded to an image address first: a PNG of even a
// reduced photo takes seconds on the page's thread.
import { useEffect, useRef, type CSSProperties } from 'react';
import type { PreviewPicture } from './usePreviewImage';

export function PreviewCanvas({ picture, style }: { picture: PreviewPicture; style: CSSProperties }) {
  const ref = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const canvas = ref.current;
    // A copy that left the cache has no pixels; the last painted stay.
    if (!canvas || picture.width === 0 || picture.height === 0) return;
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext('2d')?.drawImage(picture, 0, 0);
  }, [picture]);
  return <canvas ref={ref} className="preview-picture" style={style} />;
}
