// Under WebDriver only: the inpainting and matting engines in the real web
// view, through the pixel worker, beside the same steps with the bilinear
// code scaler on the page, and the encoder's WebP through `canvasToBlob`.
import { commands, exposeForAutomation } from '../../framework';
import { context2d, createCanvas, type EngineCanvas, type EnginePixels } from '../../imaging/canvas';
import { runInpaint } from '../inpaint/engine';
import { refineMatte, removeBackground } from '../matting/engine';
import { canvasToBlob } from '../pictures';
import { localRoad, pixelRoad, setPixelRoad, type PixelRoad } from '../pixelRoad';
import { modelRegistry } from '../registry';
import { codeScaler } from '../scaler';

const entry = (id: string) => modelRegistry.find((e) => e.id === id)!;

/** A smooth picture (resamplers agree on it) with a bright disc for the matte. */
function picture(w: number, h: number): EnginePixels {
  const data = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const disc = Math.hypot(x - w / 2, y - h / 2) < Math.min(w, h) / 4;
      const o = (y * w + x) * 4;
      data[o] = disc ? 240 : Math.round((200 * x) / w);
      data[o + 1] = disc ? 235 : Math.round((180 * y) / h);
      data[o + 2] = disc ? 230 : 60;
      data[o + 3] = 255;
    }
  return { width: w, height: h, data };
}

function rectMask(w: number, h: number, x0: number, y0: number, x1: number, y1: number): EnginePixels {
  const data = new Uint8ClampedArray(w * h * 4);
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) data[(y * w + x) * 4 + 3] = 255;
  return { width: w, height: h, data };
}

function onCanvas(p: EnginePixels): EngineCanvas {
  const c = createCanvas(p.width, p.height);
  context2d(c, true)!.putImageData(new ImageData(new Uint8ClampedArray(p.data), p.width, p.height), 0, 0);
  return c;
}

function diff(a: EnginePixels, b: EnginePixels): { max: number; mean: number } {
  let max = 0;
  let sum = 0;
  for (let i = 0; i < a.data.length; i++) {
    const d = Math.abs(a.data[i] - b.data[i]);
    sum += d;
    if (d > max) max = d;
  }
  return { max, mean: sum / a.data.length };
}

async function withRoad<T>(road: PixelRoad, work: () => Promise<T>): Promise<T> {
  const before = pixelRoad();
  setPixelRoad(road);
  try {
    return await work();
  } finally {
    setPixelRoad(before);
  }
}

const px = (p: EnginePixels, x: number, y: number) => [...p.data.subarray((y * p.width + x) * 4, (y * p.width + x) * 4 + 4)];

export const aiPixelsProbe = {
  /** An erase through the worker beside the code road: letterbox and scaling back in the web view. */
  async inpaint(w: number, h: number, mark: [number, number, number, number]) {
    const image = picture(w, h);
    const mask = rectMask(w, h, ...mark);
    const inView = await runInpaint(entry('lama_remove'), onCanvas(image), onCanvas(mask), {});
    const inCode = await withRoad(localRoad(codeScaler), () => runInpaint(entry('lama_remove'), image, mask, {}));
    let changedOutside = 0;
    const cx = Math.round((mark[0] + mark[2]) / 2);
    const cy = Math.round((mark[1] + mark[3]) / 2);
    for (let i = 0; i < image.data.length; i += 4) {
      const x = (i / 4) % w;
      const y = Math.floor(i / 4 / w);
      const near = x >= mark[0] - 120 && x < mark[2] + 120 && y >= mark[1] - 120 && y < mark[3] + 120;
      if (!near && (inView.pixels.data[i] !== image.data[i] || inView.pixels.data[i + 3] !== image.data[i + 3])) changedOutside++;
    }
    return { diff: diff(inView.pixels, inCode.pixels), centre: px(inView.pixels, cx, cy), changedOutside, provider: inView.provider };
  },
  /** A matte through the worker beside the code road: the matte drawn to the picture's size. */
  async matting(w: number, h: number) {
    const image = picture(w, h);
    const inView = await removeBackground(onCanvas(image), entry('birefnet_general_lite'));
    const inCode = await withRoad(localRoad(codeScaler), () => removeBackground(image, entry('birefnet_general_lite')));
    const refinedView = await refineMatte(onCanvas(image), onCanvas(inView.matte), 2, 5, 3, { regionRect: { x: 10, y: 10, w: w - 20, h: h - 20 } });
    const refinedCode = await withRoad(localRoad(codeScaler), () => refineMatte(image, inView.matte, 2, 5, 3, { regionRect: { x: 10, y: 10, w: w - 20, h: h - 20 } }));
    return {
      matte: diff(inView.matte, inCode.matte),
      alphaCentre: px(inView.pixels, w >> 1, h >> 1)[3],
      alphaCorner: px(inView.pixels, 2, 2)[3],
      refine: diff(refinedView, refinedCode),
    };
  },
  /** The error an empty mask gives through the worker (its text must reach the page unchanged). */
  async emptyMask() {
    try {
      await runInpaint(entry('lama_remove'), onCanvas(picture(64, 48)), onCanvas(rectMask(64, 48, 0, 0, 0, 0)), {});
      return 'no error';
    } catch (e) {
      return e instanceof Error ? e.message : String(e);
    }
  },
  /** The first bytes of a WebP made through `canvasToBlob`, and its type. */
  async webp() {
    const { bytes, type } = await canvasToBlob(onCanvas(picture(64, 48)), 'webp', 0.8);
    return { type, head: String.fromCharCode(...bytes.subarray(0, 4)) + String.fromCharCode(...bytes.subarray(8, 12)) };
  },
  /**
   * The engines' own work on a big picture (total minus the model run) beside
   * one `getImageData` + `putImageData` of the same picture on the page, with
   * the page's longest frame gap while the engine ran.
   */
  async bench(kind: 'erase' | 'matting' | 'refine', w: number, h: number) {
    const image = onCanvas(picture(w, h));
    const ctx = context2d(image, true)!;
    // The reference: one getImageData + putImageData of the picture, the best of three.
    let referenceMs = Infinity;
    for (let i = 0; i < 3; i++) {
      const t0 = performance.now();
      const data = ctx.getImageData(0, 0, w, h);
      ctx.putImageData(data, 0, 0);
      referenceMs = Math.min(referenceMs, performance.now() - t0);
    }
    const road = pixelRoad() as PixelRoad & { times?: () => Promise<Record<string, number>> };
    await road.times?.();
    let extra: EngineCanvas[] = [];
    if (kind === 'erase') extra = [onCanvas(rectMask(w, h, (w >> 1) - 300, (h >> 1) - 200, (w >> 1) + 300, (h >> 1) + 200))];
    if (kind === 'refine') {
      const matte = picture(w, h);
      const erase = rectMask(w, h, 100, 100, 900, 700);
      const restore = rectMask(w, h, 500, 300, 1300, 900);
      for (const m of [erase, restore]) for (let i = 0; i < m.data.length; i += 4) m.data[i] = m.data[i + 1] = m.data[i + 2] = 255;
      extra = [onCanvas(matte), onCanvas(erase), onCanvas(restore)];
    }
    let last = performance.now();
    let longest = 0;
    let running = true;
    const gaps: number[] = [];
    const tick = (now: number) => {
      if (now - last > 40) gaps.push(Math.round(now - last), Math.round(now - t1));
      longest = Math.max(longest, now - last);
      last = now;
      if (running) requestAnimationFrame(tick);
    };
    const t1 = performance.now();
    requestAnimationFrame(tick);
    let runMs = 0;
    try {
      if (kind === 'erase') runMs = (await runInpaint(entry('lama_remove'), image, extra[0], {})).runMs;
      else if (kind === 'matting') runMs = (await removeBackground(image, entry('birefnet_general_lite'))).runMs;
      else await refineMatte(image, extra[0], 2, 5, 10, { eraseMask: extra[1], restoreMask: extra[2] });
    } finally {
      running = false;
    }
    const totalMs = performance.now() - t1;
    const steps: Record<string, unknown> = road.times ? await road.times() : {};
    steps.gaps = gaps.join(' ');
    return { referenceMs, totalMs, runMs, ownMs: totalMs - runMs, longestFrameGapMs: longest, peakBytes: await aiPixelsProbe.peakBytes(), steps };
  },
  /** Where the page's time goes when a big canvas is handed to the worker. */
  async handOver(w: number, h: number) {
    const image = onCanvas(picture(w, h));
    const t0 = performance.now();
    const bitmap = await createImageBitmap(image);
    const bitmapMs = performance.now() - t0;
    const t1 = performance.now();
    const crop = await createImageBitmap(image, 100, 100, 800, 600);
    const cropMs = performance.now() - t1;
    bitmap.close();
    crop.close();
    const t2 = performance.now();
    const copy = createCanvas(w, h);
    context2d(copy, true)!.drawImage(image, 0, 0);
    const drawMs = performance.now() - t2;
    return { bitmapMs, cropMs, drawMs };
  },
  /**
   * The engine alone on a photo file, as the erase batch hands it over (the
   * picture on a canvas, the mask as RGBA rows): the file's read and decode
   * apart from the engine's run.
   */
  async eraseFile(path: string, mark: [number, number, number, number]) {
    const t0 = performance.now();
    const bitmap = await createImageBitmap(new Blob([await commands.readFileBinary(path)]));
    const image = createCanvas(bitmap.width, bitmap.height);
    context2d(image, true)!.drawImage(bitmap, 0, 0);
    bitmap.close();
    const decodeMs = performance.now() - t0;
    const mask = rectMask(image.width, image.height, ...mark);
    const t1 = performance.now();
    const { runMs } = await runInpaint(entry('lama_remove'), image, mask, {});
    const engineMs = performance.now() - t1;
    image.width = 0;
    image.height = 0;
    return { decodeMs, engineMs, runMs };
  },
  /** The pixel worker's largest set of live buffers so far, in bytes. */
  async peakBytes() {
    const road = pixelRoad() as PixelRoad & { peak?: () => Promise<number> };
    return road.peak ? road.peak() : null;
  },
};

exposeForAutomation('aiPixels', aiPixelsProbe);
