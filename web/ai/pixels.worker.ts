// The AI engines' pixel worker: the steps around each model run, on
// OffscreenCanvas for the drawing steps, and the corner model's heat maps. Pictures arrive as bitmaps or RGBA
// rows; tensors and results go back transferred.
import { serveRequests, transferring } from '../framework/workers';
import { drawnCanvasOf, fromWire, localRoad, maskFromWire, stepTimes, type PixelRequest } from './pixelRoad';
import { canvasScaler, setDrawnCanvasLookup } from './scaler';
import type { EnginePixels } from '../imaging/canvas';

setDrawnCanvasLookup(drawnCanvasOf);

const road = localRoad(canvasScaler);

/** One canvas per shown size, refilled for every change: the page gets a bitmap of it. */
let shownCanvas: OffscreenCanvas | null = null;
function shownBitmap(p: EnginePixels): ImageBitmap {
  if (!shownCanvas || shownCanvas.width !== p.width || shownCanvas.height !== p.height) shownCanvas = new OffscreenCanvas(p.width, p.height);
  const ctx = shownCanvas.getContext('2d');
  if (!ctx) throw new Error('无法创建 canvas 2D 上下文');
  ctx.putImageData(new ImageData(p.data as Uint8ClampedArray<ArrayBuffer>, p.width, p.height), 0, 0);
  return shownCanvas.transferToImageBitmap();
}

function need<T>(v: T | null): T {
  if (!v) throw new Error('缺少图片数据');
  return v;
}

serveRequests<PixelRequest, unknown>(async (req) => {
  switch (req.kind) {
    case 'inpaintPlan': {
      const t = await road.inpaintPlan(req.job, need(fromWire(req.image)), need(maskFromWire(req.mask)), req.feather);
      return transferring(t, [t.image.data.buffer, t.mask.data.buffer]);
    }
    case 'inpaintFinish': {
      const p = await road.inpaintFinish(req.job, req.output);
      return transferring(p, [p.data.buffer]);
    }
    case 'mattePlan': {
      const t = await road.mattePlan(req.job, need(fromWire(req.image)), req.inputDims);
      return transferring(t, [t.data.buffer]);
    }
    case 'matteFinish': {
      const r = await road.matteFinish(req.job, req.output);
      return transferring(r, [r.pixels.data.buffer, r.matte.data.buffer]);
    }
    case 'refine': {
      const p = await road.refine(need(fromWire(req.source)), need(fromWire(req.matte)), req.params, {
        regionRect: req.regionRect,
        eraseMask: fromWire(req.eraseMask),
        restoreMask: fromWire(req.restoreMask),
      });
      return transferring(p, [p.data.buffer]);
    }
    case 'cutoutHold':
      await road.cutoutHold(req.key, need(fromWire(req.source)), req.matte, req.region);
      return null;
    case 'cutoutShow': {
      const b = await shownBitmap(road.cutoutShown(req.key, req.state, req.width, req.height));
      return transferring(b, [b]);
    }
    case 'cutoutTake': {
      const p = await road.cutoutTake(req.key, req.state);
      return transferring(p, [p.data.buffer]);
    }
    case 'cutoutDrop':
      road.cutoutDrop(req.key);
      return null;
    case 'corners':
      return road.corners(req.heat, req.width, req.height);
    case 'drop':
      road.drop(req.job);
      return null;
    case 'peak':
      return road.peakBytes;
    case 'times': {
      const times = { ...stepTimes };
      for (const k of Object.keys(stepTimes)) delete stepTimes[k];
      return times;
    }
  }
});
