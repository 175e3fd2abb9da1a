// The fix-up masks: every lasso polygon of one kind filled on the source's
// size, softened by the lasso feather, as an opaque grey picture whose level
// is the coverage (what the matte refinement reads).
import { coveragePlane } from '../../ai/matting';
export { coveragePlane };
/** The mask of one kind, or null when no polygon of that kind can be filled. */
export function fixMask(polygons, kind, width, height, feather, blur) {
    const mine = polygons.filter((p) => p.kind === kind && p.pts.length >= 3);
    if (mine.length === 0 || width <= 0 || height <= 0)
        return null;
    let plane = coveragePlane(mine, width, height);
    if (blur && feather > 0)
        plane = blur(plane, width, height, feather);
    const data = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < plane.length; i++) {
        const o = i * 4;
        data[o] = plane[i];
        data[o + 1] = plane[i];
        data[o + 2] = plane[i];
        data[o + 3] = 255;
    }
    return { width, height, data };
}
/**
 * The matte of a crop on the whole picture: placed at the crop's corner on
 * opaque black, so the surround reads as "no subject" everywhere, also
 * once the feather blurs it (a transparent surround reads back as grey).
 */
export function placeMatte(crop, x0, y0, width, height) {
    const data = new Uint8ClampedArray(width * height * 4);
    for (let i = 3; i < data.length; i += 4)
        data[i] = 255;
    for (let y = 0; y < crop.height && y0 + y < height; y++) {
        const src = y * crop.width * 4;
        const dst = ((y0 + y) * width + x0) * 4;
        const w = Math.min(crop.width, width - x0);
        data.set(crop.data.subarray(src, src + w * 4), dst);
    }
    return { width, height, data };
}
