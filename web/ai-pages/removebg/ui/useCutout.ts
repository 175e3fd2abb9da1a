// Builds the cut-out from the stored matte whenever a slider, the fix-ups
// or the lasso feather change: the model never runs again for those. The
// result canvas is made once per run and refilled in place afterwards.
import { useEffect, useMemo, useRef, useState } from 'react';
import { context2d } from '../../../imaging/canvas';
import { errorMessage } from '../../shared/alert';
import { aiEngines, pixelsCanvas, type PictureInput } from '../../shared/engines';
import { fixMask, type GreyBlur } from '../fixMasks';
import type { Polygon } from '../model';
import type { Sliders } from './RemoveBgSidePanel';

/**
 * The crop a matte was made from, when the run had a hint area: nothing
 * outside it belongs to the cut-out, however far the feather spreads the
 * matte's edge. Kept beside the matte, which the provider keeps across visits.
 */
const matteRegions = new WeakMap<HTMLCanvasElement, { x: number; y: number; w: number; h: number }>();

export function setMatteRegion(matte: HTMLCanvasElement, region: { x: number; y: number; w: number; h: number }): void {
  matteRegions.set(matte, region);
}

export interface CutoutInputs {
  src: HTMLCanvasElement | null;
  matte: HTMLCanvasElement | null;
  sliders: Sliders;
  polygons: readonly Polygon[];
  lassoFeather: number;
  result: HTMLCanvasElement | null;
  setResult: (c: HTMLCanvasElement | null) => void;
  onError: (text: string) => void;
  blur: GreyBlur | null;
}

async function closeAll(pictures: Promise<[PictureInput, PictureInput]>): Promise<void> {
  try {
    for (const p of await pictures) if (typeof ImageBitmap !== 'undefined' && p instanceof ImageBitmap) p.close();
  } catch {
    // Never made: nothing to let go.
  }
}

export function useCutout(i: CutoutInputs): number {
  const [version, setVersion] = useState(0);
  const gen = useRef(0);
  const resultRef = useRef(i.result);
  resultRef.current = i.result;
  const latest = useRef(i);
  latest.current = i;
  const w = i.src?.width ?? 0;
  const h = i.src?.height ?? 0;
  const { polygons, lassoFeather, blur } = i;
  const eraseMask = useMemo(() => fixMask(polygons, 'erase', w, h, lassoFeather, blur), [polygons, lassoFeather, w, h, blur]);
  const restoreMask = useMemo(() => fixMask(polygons, 'restore', w, h, lassoFeather, blur), [polygons, lassoFeather, w, h, blur]);
  const { src, matte } = i;
  const { sharpness, shrink, feather } = i.sliders;

  // Source and matte go to the engine as bitmaps made once per cut-out: a
  // canvas would be copied out again on the page's thread at every change.
  const frozen = useRef<{ src: HTMLCanvasElement; matte: HTMLCanvasElement; pictures: Promise<[PictureInput, PictureInput]> } | null>(null);
  const picturesOf = (s: HTMLCanvasElement, m: HTMLCanvasElement): Promise<[PictureInput, PictureInput]> => {
    const kept = frozen.current;
    if (kept && kept.src === s && kept.matte === m) return kept.pictures;
    if (kept) void closeAll(kept.pictures);
    const pictures: Promise<[PictureInput, PictureInput]> =
      typeof createImageBitmap === 'function' ? Promise.all([createImageBitmap(s), createImageBitmap(m)]) : Promise.resolve([s, m]);
    frozen.current = { src: s, matte: m, pictures };
    return pictures;
  };
  useEffect(
    () => () => {
      if (frozen.current) void closeAll(frozen.current.pictures);
      frozen.current = null;
    },
    [],
  );

  useEffect(() => {
    // A cleared cut-out also outdates a refinement still under way.
    const g = ++gen.current;
    if (!src || !matte) return;
    picturesOf(src, matte)
      .then(([s, m]) => (g === gen.current ? aiEngines().refineMatte(s, m, sharpness, shrink, feather, { eraseMask, restoreMask, regionRect: matteRegions.get(matte) }) : null))
      .then(
        (pixels) => {
          if (!pixels || g !== gen.current) return;
          const kept = resultRef.current;
          const ctx = kept && kept.width === pixels.width && kept.height === pixels.height ? context2d(kept, true) : null;
          if (kept && ctx) {
            ctx.putImageData(new ImageData(pixels.data as Uint8ClampedArray<ArrayBuffer>, pixels.width, pixels.height), 0, 0);
            setVersion((v) => v + 1);
          } else latest.current.setResult(pixelsCanvas(pixels) as HTMLCanvasElement);
        },
        (e: unknown) => {
          if (g === gen.current) latest.current.onError(errorMessage(e) || '抠图失败');
        },
      );
  }, [src, matte, sharpness, shrink, feather, eraseMask, restoreMask]);

  return version;
}
