// The cut-out as the page shows it. The pixel worker holds the source and
// the matte; a slider, a fix-up or the lasso feather only sends the new
// state, and the worker renders the pixels the picture's box takes on the
// screen. The model never runs again for those, and the full-size cut-out
// is made only when it leaves the page.
import { useEffect, useMemo } from 'react';
import { errorMessage } from '../../shared/alert';
export function useCutout({ cutout, sliders, polygons, lassoFeather, setCutoutState, onError }) {
    const { sharpness, shrink, feather } = sliders;
    const state = useMemo(() => ({ params: { sharpness, shrink, feather }, polygons, lassoFeather }), [sharpness, shrink, feather, polygons, lassoFeather]);
    useEffect(() => setCutoutState(state), [state, setCutoutState]);
    return useMemo(() => {
        if (!cutout)
            return null;
        return {
            width: cutout.width,
            height: cutout.height,
            scaled: (w, h) => cutout.show(state, w, h).catch((e) => {
                onError(errorMessage(e) || '抠图失败');
                throw e;
            }),
        };
    }, [cutout, state, onError]);
}
