// A cut-out the pixel road holds between changes, as the page uses it: shown
// at the size its box takes on the screen, taken whole when it leaves the
// page. A road that lost it (its worker was restarted after a failure) is
// handed the source and the matte again once.
import type { EnginePixels } from '../../imaging/canvas';
import { CUTOUT_GONE, isPixels, pixelRoad, type PictureInput } from '../pixelRoad';
import type { Rect } from '../scaler';
import type { CutoutState } from './cutout';

export interface HeldCutout {
  readonly width: number;
  readonly height: number;
  /** The cut-out in `state` at width × height (at most its own size). */
  show(state: CutoutState, width: number, height: number): Promise<ImageBitmap>;
  /** The full-size cut-out in `state`. */
  take(state: CutoutState): Promise<EnginePixels>;
  release(): void;
}

let nextKey = 1;

const gone = (e: unknown) => e instanceof Error && e.message.includes(CUTOUT_GONE);

async function bitmapOf(p: ImageBitmap | EnginePixels): Promise<ImageBitmap> {
  if (!isPixels(p)) return p;
  return createImageBitmap(new ImageData(p.data as Uint8ClampedArray<ArrayBuffer>, p.width, p.height));
}

/** `source` and `matte` must keep their pixels while the cut-out is held: they are sent again if the road lost them. */
export async function holdCutout(source: PictureInput, matte: EnginePixels, region: Rect | null = null): Promise<HeldCutout> {
  const road = pixelRoad();
  const key = nextKey++;
  await road.cutoutHold(key, source, matte, region);
  let released = false;
  const again = async <T>(call: () => Promise<T>): Promise<T> => {
    try {
      return await call();
    } catch (e) {
      if (released || !gone(e)) throw e;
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
      if (released) return;
      released = true;
      road.cutoutDrop(key);
    },
  };
}
