// The cut-out as the page shows it. The pixel worker holds the source and
// the matte; a slider, a fix-up or the lasso feather only sends the new
// state, and the worker renders the pixels the picture's box takes on the
// screen (only the part the area shows, when it is larger). The model never
// runs again for those, and the full-size cut-out is made only when it
// leaves the page.
import { useEffect, useMemo } from 'react';
import type { PreviewPicture } from '../../../watermark/ui';
import { errorMessage } from '../../shared/alert';
import type { CutoutState, HeldCutout } from '../../shared/engines';
import type { Polygon, ShownPart } from '../model';
import type { Sliders } from './RemoveBgSidePanel';

/** The cut-out whole at a size, or only a part of it at that size. */
export interface CutoutPicture extends PreviewPicture {
  part(width: number, height: number, part: ShownPart | null): Promise<ImageBitmap>;
}

export interface CutoutInputs {
  cutout: HeldCutout | null;
  sliders: Sliders;
  polygons: readonly Polygon[];
  lassoFeather: number;
  setCutoutState: (state: CutoutState) => void;
  onError: (text: string) => void;
}

export function useCutout({ cutout, sliders, polygons, lassoFeather, setCutoutState, onError }: CutoutInputs): CutoutPicture | null {
  const { sharpness, shrink, feather } = sliders;
  const state = useMemo<CutoutState>(() => ({ params: { sharpness, shrink, feather }, polygons, lassoFeather }), [sharpness, shrink, feather, polygons, lassoFeather]);
  useEffect(() => setCutoutState(state), [state, setCutoutState]);
  return useMemo(() => {
    if (!cutout) return null;
    const part = (w: number, h: number, p: ShownPart | null) =>
      cutout.show(state, w, h, p).catch((e: unknown) => {
        onError(errorMessage(e) || '抠图失败');
        throw e;
      });
    return { width: cutout.width, height: cutout.height, scaled: (w, h) => part(w, h, null), part };
  }, [cutout, state, onError]);
}
