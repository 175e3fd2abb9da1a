// The comparison of both AI pages: the source and the result side by side,
// each at most 1600 pixels long, fitted in its half by the page's style.
import { useEffect, useRef } from 'react';
import type { PreviewPicture } from '../../../watermark/ui';

const HALF_MAX_SIDE = 1600;

function FittedPicture({ picture, background }: { picture: PreviewPicture | null; background?: string }) {
  const ref = useRef<HTMLCanvasElement | null>(null);
  useEffect(() => {
    const c = ref.current;
    if (!c || !picture) return undefined;
    const k = Math.min(1, HALF_MAX_SIDE / Math.max(picture.width, picture.height));
    let alive = true;
    picture.scaled(Math.max(1, Math.round(picture.width * k)), Math.max(1, Math.round(picture.height * k))).then(
      (b) => {
        const ctx = alive ? c.getContext('bitmaprenderer') : null;
        if (!ctx) return b.close();
        c.width = b.width;
        c.height = b.height;
        ctx.transferFromImageBitmap(b);
      },
      () => undefined,
    );
    return () => {
      alive = false;
    };
  }, [picture]);
  return <canvas ref={ref} width={0} height={0} style={{ background }} />;
}

export function CompareHalves({ source, result, resultLabel, backdrop }: { source: PreviewPicture | null; result: PreviewPicture | null; resultLabel: string; backdrop?: string }) {
  return (
    <div className="aipage-compare">
      <figure>
        <figcaption>原图</figcaption>
        <FittedPicture picture={source} />
      </figure>
      <figure>
        <figcaption>{resultLabel}</figcaption>
        <FittedPicture picture={result} background={backdrop} />
      </figure>
    </div>
  );
}
