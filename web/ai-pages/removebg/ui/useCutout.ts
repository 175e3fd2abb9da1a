// Builds the cut-out from the stored matte whenever a slider, the fix-ups
// or the lasso feather change: the model never runs again for those. The
// result canvas is made once per run and refilled in place afterwards.
import { useEffect, useMemo, useRef, useState } from 'react';
import { context2d } from '../../../imaging/canvas';
import { errorMessage } from '../../shared/alert';
import { aiEngines, pixelsCanvas } from '../../shared/engines';
import { fixMask, type GreyBlur } from '../fixMasks';
import type { Polygon } from '../model';
import type { Sliders } from './RemoveBgSidePanel';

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

  useEffect(() => {
    // A cleared cut-out also outdates a refinement still under way.
    const g = ++gen.current;
    if (!src || !matte) return;
    aiEngines()
      .refineMatte(src, matte, sharpness, shrink, feather, { eraseMask, restoreMask })
      .then(
        (pixels) => {
          if (g !== gen.current) return;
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
