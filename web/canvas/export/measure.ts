// The benchmark's measure of an export's drawing (automation builds only):
// with every picture of the board read and made drawable first, the board
// is drawn as the export draws it and, beside it, a reference replays the
// draw calls one pass made (recorded outside the timing: no app logic) on a
// canvas of the same size, round by round in alternating order. Both end
// with a one-pixel read, so neither leaves work queued in the canvas.
import { context2d, createCanvas } from '../../imaging/canvas';
import type { Ctx2D } from '../render/renderFreeCanvas';
import type { TextLayout } from '../render/textLayout';
import { recordDrawCalls, replayDrawCalls, type DrawCall } from '../render/drawCalls';
import { drawBoard, picturesInDrawOrder, toDrawable, type BoardJob } from './drawBoard';
import { planPictures, PlannedPictures, type Drawable, type FedPicture } from './pictures';

export interface DrawMeasure {
  /** ms per round. */
  draw: number[];
  reference: number[];
  calls: number;
}

/** ms of `run` on a fresh canvas of the job's size, let go afterwards. */
async function onCanvas(job: BoardJob, run: (ctx: Ctx2D) => unknown): Promise<number> {
  const canvas = createCanvas(job.width, job.height);
  const ctx = context2d(canvas);
  if (!ctx) throw new Error('无法创建画布');
  try {
    const t = performance.now();
    await run(ctx);
    ctx.getImageData(0, 0, 1, 1);
    return performance.now() - t;
  } finally {
    canvas.width = 1;
    canvas.height = 1;
  }
}

export async function measureDrawing(job: BoardJob, rounds: number, text: TextLayout, take: (index: number) => Promise<FedPicture | null>): Promise<DrawMeasure> {
  const pictures = new PlannedPictures(planPictures(picturesInDrawOrder(job)).steps, async (index, width, height) => toDrawable(await take(index), width, height));
  const placed: (Drawable | null)[] = [];
  try {
    for (const { el, size } of picturesInDrawOrder(job)) placed.push(await pictures.decode(el, size.width, size.height).catch(() => null));
    const fromPlaced = () => {
      let next = 0;
      return async () => {
        const p = placed[next++];
        if (!p) throw new Error('图片读取失败');
        return { source: p.source, width: p.width, height: p.height };
      };
    };
    const calls: DrawCall[] = [];
    const small = createCanvas(1, 1);
    const smallCtx = context2d(small);
    if (!smallCtx) throw new Error('无法创建画布');
    await drawBoard(recordDrawCalls(smallCtx, calls), job, text, fromPlaced());
    const draw: number[] = [];
    const reference: number[] = [];
    for (let r = 0; r < rounds; r++) {
      const steps = [
        async () => draw.push(await onCanvas(job, (ctx) => drawBoard(ctx, job, text, fromPlaced()))),
        async () => reference.push(await onCanvas(job, (ctx) => replayDrawCalls(ctx, calls))),
      ];
      if (r % 2) steps.reverse();
      for (const step of steps) await step();
    }
    return { draw, reference, calls: calls.length };
  } finally {
    for (const p of placed) p?.close?.();
    pictures.close();
  }
}
