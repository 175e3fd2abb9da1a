// Draws a photo and its watermark layers on an OffscreenCanvas, off the
// page's thread; the pixels go back to the page (transferred, not copied),
// which has the host encode them. A photo arrives either as pixels the host
// decoded (transferred in) or as its file, which the worker decodes. The
// canvas is kept and reused for the next photo of the same size. For a
// photo the host blends itself the worker draws only the marks
// (`MarksJob`s), never the photo.
import { serveRequests, transferring } from '../framework/workers';
import { drawableSizeError } from '../imaging/limits';
import type { MarkOverlay, MarksJob, RenderJob, RenderReply } from '../library/model';
import { normalizeLayer, renderWatermarkLayers, type WatermarkLayer } from './engine';
import { brightnessPlan, defaultMarksDeps, drawMarks, packOverlays } from './marks';

let canvas: OffscreenCanvas | null = null;

/** The job's settings are the layer stack (`watermarkExport.worker`), checked as stored layers are. */
const layersOf = (raw: unknown): WatermarkLayer[] => (Array.isArray(raw) ? raw : []).map(normalizeLayer).filter((l): l is WatermarkLayer => l !== null);

/** The reused canvas, cleared and at this size (a fresh one's state, as a new canvas would be). */
function canvasOf(width: number, height: number): OffscreenCanvas {
  if (!canvas || canvas.width !== width || canvas.height !== height) canvas = new OffscreenCanvas(width, height);
  else canvas.width = width;
  return canvas;
}

async function renderDecoded(job: Extract<RenderJob, { pixels: unknown }>): Promise<RenderReply> {
  const { width, height, data } = job.pixels;
  const tooLarge = drawableSizeError(width, height);
  if (tooLarge) return { ok: false, error: tooLarge };
  const target = canvasOf(width, height);
  const ctx = target.getContext('2d', { willReadFrequently: true });
  if (!ctx) return { ok: false, error: '无法创建画布' };
  // Opaque pixels put on a cleared canvas are the pixels drawImage of the
  // same decode would leave: the layers then draw over the same picture.
  ctx.putImageData(new ImageData(new Uint8ClampedArray(data.buffer as ArrayBuffer, data.byteOffset, data.byteLength), width, height), 0, 0);
  await renderWatermarkLayers(ctx, null, layersOf(job.settings));
  return { ok: true, width, height, data: readInto(ctx, width, height, data) };
}

/** Rows read back per getImageData: a few MB of garbage, never a whole photo's. */
const STRIP_BYTES = 4 << 20;

/**
 * The canvas's pixels, read in strips into `into` (the decoded photo's
 * buffer, done with once on the canvas), so each photo does not leave a
 * fresh photo-sized buffer behind for the collector.
 */
function readInto(ctx: OffscreenCanvasRenderingContext2D, width: number, height: number, into: Uint8Array): Uint8ClampedArray {
  const out = new Uint8ClampedArray(into.buffer as ArrayBuffer, into.byteOffset, width * height * 4);
  const rows = Math.max(1, Math.floor(STRIP_BYTES / (width * 4)));
  for (let y = 0; y < height; y += rows) {
    const strip = ctx.getImageData(0, y, width, Math.min(rows, height - y));
    out.set(strip.data, y * width * 4);
  }
  return out;
}

async function renderFile(job: Extract<RenderJob, { photo: Blob }>): Promise<RenderReply> {
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(job.photo, { imageOrientation: 'from-image' });
  } catch (err) {
    // Bytes no decoder here can read (a text file named .jpg, an empty file).
    return { ok: false, error: `图片解码失败：${(err instanceof Error && err.message) || '无法识别的图片数据'}` };
  }
  try {
    const { width, height } = bitmap;
    const tooLarge = drawableSizeError(width, height);
    if (tooLarge) return { ok: false, error: tooLarge };
    const ctx = await renderWatermarkLayers(canvasOf(width, height), bitmap, layersOf(job.settings));
    const image = ctx.getImageData(0, 0, width, height);
    return { ok: true, width, height, data: image.data };
  } finally {
    bitmap.close();
  }
}

async function marksOf(job: MarksJob): Promise<RenderReply> {
  const deps = defaultMarksDeps();
  const layers = layersOf(job.settings);
  if ('marksPlan' in job) {
    const plan = await brightnessPlan(layers, job.marksPlan.width, job.marksPlan.height, deps);
    return plan ? { ok: true, regions: plan.regions } : { ok: true, overlays: null };
  }
  const { width, height, orientation, regions, means } = job.marks;
  const overlays = await drawMarks(
    layers,
    {
      width,
      height,
      orientation,
      // The page asked the host about the regions of the plan; the same stack on the same size asks the same.
      brightness: async (asked) => (asked.length === regions.length && asked.every((r, i) => r.x === regions[i].x && r.y === regions[i].y && r.width === regions[i].width && r.height === regions[i].height) ? means : []),
    },
    deps,
  );
  // One buffer moves to the page and on to the host as it is.
  return { ok: true, overlays: overlays && packOverlays(overlays) };
}

/** The buffers the overlays' pixels lie in, each once. */
const buffersOf = (overlays: readonly MarkOverlay[] | null) => [...new Set((overlays ?? []).map((o) => o.data.buffer as ArrayBuffer))];

serveRequests<RenderJob, RenderReply>(async (job) => {
  let reply: RenderReply;
  try {
    reply = await ('marks' in job || 'marksPlan' in job ? marksOf(job) : 'pixels' in job ? renderDecoded(job) : renderFile(job));
  } catch (err) {
    reply = { ok: false, error: (err instanceof Error && err.message) || '处理失败' };
  }
  if (!reply.ok) return reply;
  if ('data' in reply) return transferring(reply, [reply.data.buffer as ArrayBuffer]);
  return 'overlays' in reply ? transferring(reply, buffersOf(reply.overlays)) : reply;
});
