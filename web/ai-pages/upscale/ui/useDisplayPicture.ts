// The pictures the preview shows: a reduced copy of the selected photo
// (made once off the page's thread with createImageBitmap) and the display
// copy the engine made with the result, each handed to the preview canvas
// at the size it is shown at. No full-size picture is drawn on the page and
// no file is encoded just to show a result.
import { useEffect, useState } from 'react';
import { loadImageBlob, type SharedImage } from '../../../library';
import type { PreviewPicture } from '../../../watermark/ui';
import { scaledBitmap } from '../engineApi';
import { DISPLAY_LONG_SIDE } from '../runner';
import type { CachedResult } from './UpscaleProvider';

export interface DisplayPicture {
  picture: PreviewPicture;
  /** The full picture's own size. */
  width: number;
  height: number;
}

/** A kept picture: a bitmap, or a canvas of the display copy's own (no second snapshot of it). */
export interface Kept {
  source: ImageBitmapSource;
  width: number;
  height: number;
  close(): void;
}

const keptBitmap = (b: ImageBitmap): Kept => ({ source: b, width: b.width, height: b.height, close: () => b.close() });

async function keptCopy(source: ImageBitmapSource, width: number, height: number): Promise<ImageBitmap> {
  const k = DISPLAY_LONG_SIDE / Math.max(width, height);
  if (k >= 1) return createImageBitmap(source);
  return createImageBitmap(source, { resizeWidth: Math.max(1, Math.round(width * k)), resizeHeight: Math.max(1, Math.round(height * k)), resizeQuality: 'high' });
}

function displayOf(kept: Kept, width: number, height: number): DisplayPicture {
  const picture: PreviewPicture = {
    width: kept.width,
    height: kept.height,
    scaled: (w, h) => {
      const width = Math.max(1, w);
      const height = Math.max(1, h);
      if (width >= kept.width && height >= kept.height) return createImageBitmap(kept.source);
      // The web view resizes on the page's thread: a bitmap is redrawn in the engine's worker instead.
      if (typeof ImageBitmap !== 'undefined' && kept.source instanceof ImageBitmap) return scaledBitmap(kept.source, width, height);
      return createImageBitmap(kept.source, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high' });
    },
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
      try {
        return { kept: keptBitmap(await keptCopy(full, full.width, full.height)), width: full.width, height: full.height };
      } finally {
        full.close();
      }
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
      if (p.display) return { kept: { source: p.display, width: p.display.width, height: p.display.height, close: () => undefined }, width: p.width, height: p.height };
      // A result made without one (none is made here): a copy taken once.
      const source = p.source;
      const image = 'getContext' in source || (typeof ImageData !== 'undefined' && source instanceof ImageData) ? source : new ImageData(source.data as Uint8ClampedArray<ArrayBuffer>, source.width, source.height);
      return { kept: keptBitmap(await keptCopy(image, p.width, p.height)), width: p.width, height: p.height };
    },
    '放大结果预览',
  );
}
