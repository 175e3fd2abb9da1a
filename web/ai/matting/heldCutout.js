import { CUTOUT_GONE, isPixels, pixelRoad } from '../pixelRoad';
let nextKey = 1;
const gone = (e) => e instanceof Error && e.message.includes(CUTOUT_GONE);
async function bitmapOf(p) {
    if (!isPixels(p))
        return p;
    return createImageBitmap(new ImageData(p.data, p.width, p.height));
}
/** `source` and `matte` must keep their pixels while the cut-out is held: they are sent again if the road lost them. */
export async function holdCutout(source, matte, region = null) {
    const road = pixelRoad();
    const key = nextKey++;
    await road.cutoutHold(key, source, matte, region);
    let released = false;
    const again = async (call) => {
        try {
            return await call();
        }
        catch (e) {
            if (released || !gone(e))
                throw e;
            await road.cutoutHold(key, source, matte, region);
            return call();
        }
    };
    return {
        width: matte.width,
        height: matte.height,
        show: async (state, width, height) => bitmapOf(await again(() => road.cutoutShow(key, state, width, height))),
        take: (state) => again(() => road.cutoutTake(key, state)),
        release() {
            if (released)
                return;
            released = true;
            road.cutoutDrop(key);
        },
    };
}
