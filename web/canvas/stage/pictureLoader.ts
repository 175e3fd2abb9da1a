// Loads board pictures for the stage at a reduced size. A photo on disk is
// first asked of the host's reduced decode (a JPEG decoded straight at that
// size on the host's threads: no 24 MP decode in the web process, and
// damaged data fails it, so the stage shows the placeholder as the export
// does). Anything else (another format, a profile, pasted or dropped bytes)
// is first asked of the host's damage check, since the web view draws what it
// could read of a broken file, and then decoded by a small pool of workers;
// where workers cannot run, `createImageBitmap` on the page (the web view
// decodes it off the script thread too).
import { DecodeDamaged, decodeImageReduced, imageDamage, isNativeShell, WorkerPool, usableCoresNow, workerBudget } from '../../framework';
import { diskPathOf } from '../pictureAddresses';
import type { PictureLoader } from '../render/pictureCache';
import type { PictureJob } from './pictures.worker';

export interface HostPictureDeps {
  /** The host's reduced decode: upright RGBA with shorter side `edge`. */
  reduced: (filePath: string, edge: number) => Promise<{ width: number; height: number; data: Uint8Array }>;
  /** Makes the decoded pixels drawable. */
  drawable: (px: { width: number; height: number; data: Uint8Array }) => Promise<ReturnType<PictureLoader> extends Promise<infer P> ? P : never>;
  /** The host's damage check: null when whole (or not checked), else the cause. */
  damage: (source: { filePath: string } | { data: Uint8Array }) => Promise<string | null>;
  /** The bytes behind an address that is not a disk file (pasted, dropped); null when the page cannot read them (left unchecked). */
  bytes: (src: string) => Promise<Uint8Array | null>;
}

/** Verdicts kept per address: a picture is drawn again at every zoom step, its data checked once. */
const VERDICTS_KEPT = 512;

/**
 * Pixels the page makes into a bitmap itself: past this a picture (a photo
 * zoomed into) is left to the workers, whose decode does not hold the page's
 * frames while its pixels are copied.
 */
export const HOST_PICTURE_PIXELS = 4 << 20;

/**
 * `load`, with photos on disk read through the host's reduced decode first;
 * whatever takes the web view's road is checked for damage first. A damaged
 * picture fails (the placeholder).
 */
export function hostFirst(load: PictureLoader, deps: HostPictureDeps): PictureLoader {
  const verdicts = new Map<string, Promise<string | null>>();
  const damageOf = (src: string, path: string | null) => {
    let verdict = verdicts.get(src);
    if (!verdict) {
      verdict = path ? deps.damage({ filePath: path }) : deps.bytes(src).then((data) => (data ? deps.damage({ data }) : null));
      verdicts.set(src, verdict);
      // A check that could not run is asked again next time.
      verdict.catch(() => verdicts.delete(src));
      if (verdicts.size > VERDICTS_KEPT) verdicts.delete(verdicts.keys().next().value!);
    }
    return verdict;
  };
  return async (src, width, height) => {
    const path = diskPathOf(src);
    if (path && width * height <= HOST_PICTURE_PIXELS) {
      try {
        return await deps.drawable(await deps.reduced(path, Math.min(width, height)));
      } catch (err) {
        if (err instanceof Error && err.name === 'DecodeDamaged') throw err;
        // Refused (not a JPEG the host decodes as the web view would): the web view's road, once checked.
      }
    }
    const cause = await damageOf(src, path);
    if (cause !== null) throw new DecodeDamaged(cause);
    return load(src, width, height);
  };
}

/** Bytes the board keeps for an address it made, read for the damage check. */
export type BlobOf = (src: string) => Blob | null;

async function bitmapOfPixels(px: { width: number; height: number; data: Uint8Array }) {
  const bitmap = await createImageBitmap(new ImageData(new Uint8ClampedArray(px.data.buffer as ArrayBuffer, px.data.byteOffset, px.data.byteLength), px.width, px.height));
  return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}

async function decodeOnPage(src: string, width: number, height: number) {
  const res = await fetch(src);
  if (!res.ok) throw new Error(`读取图片失败：${res.status}`);
  const bitmap = await createImageBitmap(await res.blob(), { resizeWidth: width, resizeHeight: height, resizeQuality: 'high', imageOrientation: 'from-image' });
  return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}

export function createPictureLoader(blobOf: BlobOf = () => null): { load: PictureLoader; dispose: () => void } {
  let pool: WorkerPool<PictureJob, { bitmap: ImageBitmap }> | null = null;
  // Workers that fail where the page succeeds (a fetch the worker may not make) are given up.
  let workerMisses = 0;
  const load: PictureLoader = async (src, width, height) => {
    if (workerMisses < 3) {
      try {
        pool ??= new WorkerPool<PictureJob, { bitmap: ImageBitmap }>({
          size: workerBudget(usableCoresNow(), 4),
          label: '画布图片解码线程',
          idleMs: 5000,
          spawn: () => new Worker(new URL('./pictures.worker.ts', import.meta.url), { type: 'module' }),
        });
        const { bitmap } = await pool.call({ src, width, height });
        return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
      } catch {
        const picture = await decodeOnPage(src, width, height);
        workerMisses += 1;
        return picture;
      }
    }
    return decodeOnPage(src, width, height);
  };
  return { load: isNativeShell() ? hostFirst(load, {
        reduced: decodeImageReduced,
        drawable: bitmapOfPixels,
        damage: imageDamage,
        bytes: async (src) => {
          const blob = blobOf(src);
          return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
        },
      }) : load, dispose: () => pool?.terminate() };
}
