// The pictures the preview shows: the selected photo (reduced once in the
// engine's worker when it is larger than a display copy) and the display
// copy the engine made with the result, each handed to the preview canvas
// at the size it is shown at, redrawn in the worker. No full-size picture is drawn on the page and
// no file is encoded just to show a result.
import { useEffect, useState } from 'react';
import { loadImageBlob, type SharedImage } from '../../../library';
import type { PreviewPicture } from '../../../watermark/ui';
import { WorkerBitmap } from '../engineApi';
import type { ShownBitmap } from '../flows';
import { DISPLAY_LONG_SIDE } from '../runner';
import type { CachedResult } from './UpscaleProvider';

export interface DisplayPicture {
  picture: PreviewPicture;
  /** The full picture's own size. */
  width: number;
  height: number;
}

/** A kept picture: every copy shown is made from it in the engine's worker, none on the page's thread. */
export type Kept = ShownBitmap;

/** The kept copy of a bitmap (given to it): the bitmap itself up to the display copy's size, else reduced in the worker. */
async function keptCopy(bitmap: ImageBitmap): Promise<Kept> {
  const whole = new WorkerBitmap(bitmap);
  const k = DISPLAY_LONG_SIDE / Math.max(bitmap.width, bitmap.height);
  if (k >= 1) return whole;
  try {
    return new WorkerBitmap(await whole.scaled(Math.max(1, Math.round(whole.width * k)), Math.max(1, Math.round(whole.height * k))));
  } finally {
    whole.close();
  }
}

function displayOf(kept: Kept, width: number, height: number): DisplayPicture {
  const picture: PreviewPicture = {
    width: kept.width,
    height: kept.height,
    // Never larger than the kept copy: the canvas is scaled up on screen.
    scaled: (w, h) => kept.scaled(Math.min(kept.width, Math.max(1, w)), Math.min(kept.height, Math.max(1, h))),
  };
  return { picture, width, height };
}

/** Keeps what `make` made for `key`, closing it when the key changes or the component goes. */
function useKept(key: string | null, make: () => Promise<{ kept: Kept; width: number; height: number }>, label: string) {
  const [state, setState] = useState<{ key: string | null; shown: DisplayPicture | null; failed: boolean }>({ key: null, shown: null, failed: false });
  useEffect(() => {
    if (!key) return undefined;
    let alive = true;
    let kept: Kept | null = null;
    make().then(
      (r) => {
        if (!alive) return r.kept.close();
        kept = r.kept;
        setState({ key, shown: displayOf(r.kept, r.width, r.height), failed: false });
      },
      (err: unknown) => {
        console.warn(`[Upscale] ${label}失败:`, err);
        if (alive) setState({ key, shown: null, failed: true });
      },
    );
    return () => {
      alive = false;
      kept?.close();
    };
    // The key names the picture.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  return state.key === key ? { shown: state.shown, failed: state.failed } : { shown: null, failed: false };
}

export function useSourcePicture(image: SharedImage | null) {
  const key = image && (image.objectUrl || image.sourceBlob) ? `${image.id}|${image.objectUrl}|${image.size}` : null;
  return useKept(
    key,
    async () => {
      const full = await createImageBitmap(await loadImageBlob(image as SharedImage), { imageOrientation: 'from-image' });
      const { width, height } = full;
      return { kept: await keptCopy(full), width, height };
    },
    '原图预览',
  );
}

let resultSerial = 0;
const resultKeys = new WeakMap<CachedResult, string>();

export function useResultPicture(result: CachedResult | null) {
  let key: string | null = null;
  if (result) {
    key = resultKeys.get(result) ?? `result:${++resultSerial}`;
    resultKeys.set(result, key);
  }
  return useKept(
    key,
    async () => {
      const p = (result as CachedResult).picture;
      // The result's own display copy: it goes with the result, not with this view.
      const display = p.display;
      if (display) return { kept: { width: display.width, height: display.height, scaled: (w, h) => display.scaled(w, h), close: () => undefined }, width: p.width, height: p.height };
      // A result made without one (none is made here): a copy taken once.
      const source = p.source;
      const image = 'getContext' in source || (typeof ImageData !== 'undefined' && source instanceof ImageData) ? source : new ImageData(source.data as Uint8ClampedArray<ArrayBuffer>, source.width, source.height);
      return { kept: await keptCopy(await createImageBitmap(image)), width: p.width, height: p.height };
    },
    '放大结果预览',
  );
}
