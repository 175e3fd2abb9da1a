// Draws a board for output on an OffscreenCanvas off the page's thread and
// hands the pixels back (transferred).
import { serveRequests, transferring } from '../../framework/workers';
import { context2d, createCanvas } from '../../imaging/canvas';
import { roughMeasure } from '../model/ops';
import { createTextLayout } from '../render/textLayout';
import { decodeElementPicture, drawBoard, type BoardJob } from './drawBoard';

export interface BoardReply {
  width: number;
  height: number;
  pixels: ArrayBuffer;
  failed: number;
}

const text = createTextLayout(roughMeasure);

serveRequests<BoardJob, BoardReply>(async (job) => {
  const canvas = createCanvas(job.width, job.height);
  const ctx = context2d(canvas);
  if (!ctx) throw new Error('无法创建画布');
  const { failed } = await drawBoard(ctx, job, text, decodeElementPicture);
  const pixels = ctx.getImageData(0, 0, job.width, job.height).data.buffer as ArrayBuffer;
  // Let the canvas memory go before the reply (the process's canvas memory is capped).
  canvas.width = 1;
  canvas.height = 1;
  return transferring({ width: job.width, height: job.height, pixels, failed }, [pixels]);
});
