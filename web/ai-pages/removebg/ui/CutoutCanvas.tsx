// The cut-out on the stage: at the pixels its box takes on the screen and,
// when it is shown larger than the area, only the part the area shows. A
// 12 MP cut-out at 100 % is then rendered where it is seen (about a screen
// of pixels) for every slider or lasso change, not whole. The canvas sits
// where its part lies in the picture's box; the last part stays shown
// until the next one comes.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { shownPixels } from '../../../watermark/ui';
import { visiblePart, type ShownPart } from '../model';
import type { CutoutPicture } from './useCutout';

type Size = { width: number; height: number };

/** The area's inner size, followed as it changes. */
function useAreaSize(areaRef: RefObject<HTMLElement | null>): Size | null {
  const [area, setArea] = useState<Size | null>(null);
  useLayoutEffect(() => {
    const el = areaRef.current;
    if (!el) return undefined;
    const read = () => setArea((a) => (a && a.width === el.clientWidth && a.height === el.clientHeight ? a : { width: el.clientWidth, height: el.clientHeight }));
    read();
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(read);
    observer.observe(el);
    return () => observer.disconnect();
  }, [areaRef]);
  return area;
}

export interface CutoutCanvasProps {
  picture: CutoutPicture;
  /** The picture's own size (its box in the zoomed wrapper). */
  size: Size;
  zoom: number;
  pan: { x: number; y: number };
  areaRef: RefObject<HTMLElement | null>;
}

export function CutoutCanvas({ picture, size, zoom, pan, areaRef }: CutoutCanvasProps) {
  const ref = useRef<HTMLCanvasElement>(null);
  const area = useAreaSize(areaRef);
  const dpr = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
  const { width, height } = shownPixels(picture, size, zoom, dpr);
  const part: ShownPart | null = area ? visiblePart(area, size, { width, height }, zoom, pan) : null;
  const partKey = part ? `${part.x0},${part.y0},${part.x1},${part.y1}` : '';
  useEffect(() => {
    // Nothing is rendered before the area is measured: a guess of "all of it" would render 12 MP at 100 %.
    if (!area) return undefined;
    let alive = true;
    picture.part(width, height, part).then(
      (bitmap) => {
        const canvas = ref.current;
        const ctx = alive && canvas ? canvas.getContext('bitmaprenderer') : null;
        if (!canvas || !ctx) {
          bitmap.close();
          return;
        }
        const at = part ?? { x0: 0, y0: 0 };
        const kx = size.width / width;
        const ky = size.height / height;
        // Laid out at its own pixel size and scaled to its box, as the preview canvas is.
        Object.assign(canvas.style, {
          left: `${at.x0 * kx}px`,
          top: `${at.y0 * ky}px`,
          width: `${bitmap.width / dpr}px`,
          height: `${bitmap.height / dpr}px`,
          transform: `scale(${kx * dpr}, ${ky * dpr})`,
        });
        canvas.dataset.shown = `${width}x${height}`;
        canvas.dataset.part = part ? partKey : 'all';
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        ctx.transferFromImageBitmap(bitmap);
      },
      // A cut-out let go meanwhile (a newer one is on its way) leaves the last shown.
      (err: unknown) => alive && console.warn('抠图显示失败:', err),
    );
    return () => {
      alive = false;
    };
    // The part is named by its key.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [picture, width, height, partKey, area === null, size.width, size.height, dpr]);
  return <canvas ref={ref} className="removebg-cutout" width={0} height={0} style={{ position: 'absolute', left: 0, top: 0, transformOrigin: '0 0' }} />;
}
