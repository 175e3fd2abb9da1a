// A cut-out the pixel road holds between changes, as the page uses it: shown
// at the size its box takes on the screen, taken whole when it leaves the
// page, or only the part of it on the screen when it is shown larger than
// the screen. A road that lost it (its worker was restarted after a
// failure) is handed the source and the matte again once. Shows of one size
// and part queue at most one behind the one being rendered: a slider dragged
// faster than the worker renders skips the values it has already left.
import type { EnginePixels } from '../../imaging/canvas';
import { CUTOUT_GONE, isPixels, pixelRoad, type PictureInput } from '../pixelRoad';
import type { Rect } from '../scaler';
import type { CutoutState, Span } from './cutout';

export interface HeldCutout {
  readonly width: number;
  readonly height: number;
  /** The cut-out in `state` at width × height (at most its own size); only `part` of it, in those pixels, when given. */
  show(state: CutoutState, width: number, height: number, part?: Span | null): Promise<ImageBitmap>;
  /** The full-size cut-out in `state`. */
  take(state: CutoutState): Promise<EnginePixels>;
  release(): void;
}

let nextKey = 1;

/** The shows of one size: whether one is at the worker, and the latest state waiting behind it with everyone who asked. */
interface Lane {
  busy: boolean;
  next: { state: CutoutState; waiters: { state: CutoutState; resolve: (b: ImageBitmap) => void; reject: (e: unknown) => void }[] } | null;
}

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
  const render = async (state: CutoutState, width: number, height: number, part: Span | null) => bitmapOf(await again(() => road.cutoutShow(key, state, width, height, part)));
  const lanes = new Map<string, Lane>();
  const show = (state: CutoutState, width: number, height: number, part: Span | null = null): Promise<ImageBitmap> =>
    new Promise((resolve, reject) => {
      const size = `${width}x${height}` + (part ? `:${part.x0},${part.y0},${part.x1},${part.y1}` : '');
      let lane = lanes.get(size);
      if (!lane) lanes.set(size, (lane = { busy: false, next: null }));
      if (lane.next) lane.next.state = state;
      else lane.next = { state, waiters: [] };
      lane.next.waiters.push({ state, resolve, reject });
      if (!lane.busy) void drain(lane, width, height, part);
    });
  const drain = async (lane: Lane, width: number, height: number, part: Span | null) => {
    lane.busy = true;
    while (lane.next) {
      const { state, waiters } = lane.next;
      lane.next = null;
      try {
        const bitmap = await render(state, width, height, part);
        // A caller of the same state gets a copy of its own; one whose state
        // was overtaken shows nothing any more (its picture was replaced by the
        // newer one) and gets an empty bitmap, not a copy of the whole picture.
        const key = JSON.stringify(state);
        const others = await Promise.all(
          waiters.slice(0, -1).map((w) => (JSON.stringify(w.state) === key ? createImageBitmap(bitmap) : createImageBitmap(new ImageData(1, 1)))),
        );
        others.forEach((b, i) => waiters[i].resolve(b));
        waiters[waiters.length - 1].resolve(bitmap);
      } catch (e) {
        for (const w of waiters) w.reject(e);
      }
    }
    lane.busy = false;
  };
  return {
    width: matte.width,
    height: matte.height,
    show,
    take: (state) => again(() => road.cutoutTake(key, state)),
    release() {
      if (released) return;
      released = true;
      road.cutoutDrop(key);
    },
  };
}
