// Loads board pictures for the stage: reduced bitmaps decoded by a small pool
// of workers; where workers cannot run, `createImageBitmap` on the page (the
// web view decodes it off the script thread too).
import { WorkerPool, usableCoresNow, workerBudget } from '../../framework';
import type { PictureLoader } from '../render/pictureCache';
import type { PictureJob } from './pictures.worker';

async function decodeOnPage(src: string, width: number, height: number) {
  const res = await fetch(src);
  if (!res.ok) throw new Error(`读取图片失败：${res.status}`);
  const bitmap = await createImageBitmap(await res.blob(), { resizeWidth: width, resizeHeight: height, resizeQuality: 'high', imageOrientation: 'from-image' });
  return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}

export function createPictureLoader(): { load: PictureLoader; dispose: () => void } {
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
  return { load, dispose: () => pool?.terminate() };
}
