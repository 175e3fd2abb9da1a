// The pipeline worker: the same steps as the page road, on OffscreenCanvas.
// Its canvases (the source, the turned source, the output) and the engine's
// scratch buffers live from one picture to the next, so a batch of photos of
// one size faults in its memory once instead of 96 MB per picture.
import { context2d, createCanvas, type EngineCanvas } from './canvas';
import { normalizeRotation } from './config';
import { drawRotated, edgeRatioCache, rotatedSize, rotatedSourceCache, runPipeline } from './pipeline';
import { kernelPool } from './pool';
import { toWireError, type PipelineHello, type PipelineReply, type PipelineRequest } from './offthread';

const post = (msg: PipelineReply | PipelineHello, transfer: Transferable[] = []) => (self as unknown as Worker).postMessage(msg, transfer);

const kept: { source: EngineCanvas | null; turned: EngineCanvas | null; output: EngineCanvas | null } = { source: null, turned: null, output: null };

function sized(which: keyof typeof kept, width: number, height: number): EngineCanvas {
  let c = kept[which];
  if (!c || c.width !== width || c.height !== height) {
    c = createCanvas(width, height);
    kept[which] = c;
  }
  // It held another picture: what the engine remembers about it is stale.
  rotatedSourceCache.delete(c);
  edgeRatioCache.delete(c);
  return c;
}

function loadSource(req: PipelineRequest): EngineCanvas {
  const source = sized('source', req.width, req.height);
  const ctx = context2d(source);
  if (!ctx) throw new Error('canvas 2d 上下文不可用');
  ctx.clearRect(0, 0, req.width, req.height);
  for (const band of req.bands) {
    ctx.drawImage(band.bitmap, 0, band.y);
    band.bitmap.close();
  }
  if (req.edge) edgeRatioCache.set(source, req.edge);
  const angle = normalizeRotation(req.config.rotation);
  if (angle !== 0) {
    // The turn goes into a kept canvas; the pipeline finds it in its cache.
    const t = rotatedSize(req.width, req.height, angle);
    const turned = sized('turned', t.width, t.height);
    if (drawRotated(turned, source, req.width, req.height, angle)) {
      rotatedSourceCache.set(source, new Map([[angle, turned]]));
    }
  }
  return source;
}

function toBitmap(canvas: EngineCanvas): ImageBitmap {
  return (canvas as OffscreenCanvas).transferToImageBitmap();
}

async function handle(req: PipelineRequest): Promise<void> {
  try {
    const source = loadSource(req);
    const output = sized('output', req.width, req.height);
    const result = await runPipeline(output, source, req.width, req.height, req.config);
    const edge = edgeRatioCache.get(source) ?? null;
    const bitmap = toBitmap(result);
    const pool = kernelPool();
    post({ id: req.id, ok: true, bitmap, edge, kernelWorkers: pool && !pool.failed ? pool.size : 0 }, [bitmap]);
  } catch (err) {
    for (const band of req.bands) band.bitmap.close();
    post({ id: req.id, ok: false, error: toWireError(err) });
  }
}

let queue: Promise<void> = Promise.resolve();

self.onmessage = (e: MessageEvent<PipelineRequest>) => {
  // The kept canvases serve one picture at a time.
  queue = queue.then(() => handle(e.data));
};

// A worker that comes up without working canvases hands back black pictures
// instead of failing; a drawn and read pixel tells before any photo is lost.
function hello(): PipelineHello {
  try {
    const probe = new OffscreenCanvas(2, 1);
    const ctx = probe.getContext('2d');
    if (!ctx) return { hello: true, ready: false, reason: 'OffscreenCanvas 无 2d 上下文' };
    if (typeof probe.transferToImageBitmap !== 'function') return { hello: true, ready: false, reason: '无 transferToImageBitmap' };
    ctx.fillStyle = 'rgb(10, 200, 30)';
    ctx.fillRect(1, 0, 1, 1);
    const px = Array.from(ctx.getImageData(0, 0, 2, 1).data).join();
    if (px !== '0,0,0,0,10,200,30,255') return { hello: true, ready: false, reason: `画布读回异常 ${px}` };
    probe.transferToImageBitmap().close();
    return { hello: true, ready: true };
  } catch (err) {
    return { hello: true, ready: false, reason: String(err) };
  }
}

post(hello());
