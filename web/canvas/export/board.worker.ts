// Draws a board for output on an OffscreenCanvas off the page's thread and
// hands the pixels back (transferred). The page feeds the pictures its plan
// reads as the drawing reaches them (`picture` requests, by their place in
// the feed), each answered once the drawing took it; a picture drawn again
// at the same size is kept here for its later placements.
import { serveRequests, transferring } from '../../framework/workers';
import { context2d, createCanvas } from '../../imaging/canvas';
import { roughMeasure } from '../model/ops';
import { createTextLayout } from '../render/textLayout';
import { drawBoard, picturesInDrawOrder, toDrawable, type BoardJob } from './drawBoard';
import { measureDrawing, type DrawMeasure } from './measure';
import { PictureFeed, planPictures, PlannedPictures, type FedPicture } from './pictures';

export type BoardRequest =
  | { kind: 'draw'; session: number; job: BoardJob }
  | { kind: 'measure'; session: number; job: BoardJob; rounds: number }
  | { kind: 'picture'; session: number; index: number; picture: FedPicture | null };

export interface BoardPixels {
  width: number;
  height: number;
  pixels: ArrayBuffer;
  failed: number;
  /** ms waiting for fed pictures, decoding fed bytes, and in all. */
  waited: number;
  decoded: number;
  total: number;
}

export type BoardReply = BoardPixels | DrawMeasure | { taken: true };

const text = createTextLayout(roughMeasure);
const feeds = new Map<number, PictureFeed>();
// A picture that comes after its drawing ended is refused, not kept waiting.
const ended: number[] = [];

function feedOf(session: number): PictureFeed {
  let feed = feeds.get(session);
  if (!feed) {
    feed = new PictureFeed();
    if (ended.includes(session)) feed.close();
    else feeds.set(session, feed);
  }
  return feed;
}

function endSession(session: number): void {
  feeds.get(session)?.close();
  feeds.delete(session);
  ended.push(session);
  if (ended.length > 32) ended.shift();
}

async function draw(job: BoardJob, feed: PictureFeed): Promise<BoardPixels> {
  const canvas = createCanvas(job.width, job.height);
  const ctx = context2d(canvas);
  if (!ctx) throw new Error('无法创建画布');
  let waited = 0;
  let decoded = 0;
  const started = performance.now();
  const pictures = new PlannedPictures(planPictures(picturesInDrawOrder(job)).steps, async (index, width, height) => {
    const t0 = performance.now();
    const fed = await feed.take(index);
    const t1 = performance.now();
    waited += t1 - t0;
    try {
      return await toDrawable(fed, width, height);
    } finally {
      decoded += performance.now() - t1;
    }
  });
  try {
    const { failed } = await drawBoard(ctx, job, text, pictures.decode);
    const pixels = ctx.getImageData(0, 0, job.width, job.height).data.buffer as ArrayBuffer;
    // Let the canvas memory go before the reply (the process's canvas memory is capped).
    canvas.width = 1;
    canvas.height = 1;
    return transferring({ width: job.width, height: job.height, pixels, failed, waited, decoded, total: performance.now() - started }, [pixels]);
  } finally {
    pictures.close();
  }
}

serveRequests<BoardRequest, BoardReply>(async (request) => {
  if (request.kind === 'picture') {
    await feedOf(request.session).put(request.index, request.picture);
    return { taken: true };
  }
  const feed = feedOf(request.session);
  try {
    if (request.kind === 'draw') return await draw(request.job, feed);
    if (import.meta.env.MODE !== 'automation') throw new Error('measure: automation builds only');
    return await measureDrawing(request.job, request.rounds, text, (index) => feed.take(index));
  } finally {
    endSession(request.session);
  }
});
