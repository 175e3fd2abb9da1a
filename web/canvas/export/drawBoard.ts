// Draws a board for output: in z order, decoding each picture just before it
// is drawn, at the size it is drawn, and letting it go at once, so an export
// holds its canvas and one decoded picture. Runs in the export worker (or on
// the page where workers cannot run).
import type { ExportBackground } from '../exportExtra';
import type { FreeCanvasDoc, ImageElement } from '../model/records';
import { paintable, paintOrder, renderFreeCanvas, type Ctx2D, type Picture, type RenderOptions } from '../render/renderFreeCanvas';
import type { TextLayout } from '../render/textLayout';
import type { FedPicture } from './pictures';

export interface BoardJob {
  doc: FreeCanvasDoc;
  /** Board point at the output's top-left corner, output pixels per board unit, output size. */
  x: number;
  y: number;
  scale: number;
  width: number;
  height: number;
  bg: ExportBackground;
  labelFollowCurve: boolean;
  smartConnect: boolean;
}

export type PictureDecoder = (el: ImageElement, width: number, height: number) => Promise<Picture & { close?: () => void }>;

/** The decode size of a picture drawn at `scale` output pixels per board unit: never above its natural size. */
export function decodeSize(el: ImageElement, scale: number): { width: number; height: number } {
  const nw = el.naturalW > 0 ? el.naturalW : 1;
  const nh = el.naturalH > 0 ? el.naturalH : 1;
  const fit = (el.fit === 'contain' ? Math.min : Math.max)(el.w / nw, el.h / nh);
  const f = Math.min(1, Math.max(0, fit * scale));
  return { width: Math.max(1, Math.ceil(nw * f)), height: Math.max(1, Math.ceil(nh * f)) };
}

/** Draws the job; the number of pictures that could not be read (drawn as the placeholder). */
export async function drawBoard(ctx: Ctx2D, job: BoardJob, text: TextLayout, decode: PictureDecoder): Promise<{ failed: number }> {
  const { doc } = job;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, job.width, job.height);
  const bg = job.bg.kind === 'solid' ? paintable(job.bg.color) : null;
  if (bg) {
    ctx.fillStyle = bg;
    ctx.fillRect(0, 0, job.width, job.height);
  }
  const base: RenderOptions = {
    scale: job.scale,
    ox: job.x,
    oy: job.y,
    vpW: job.width,
    vpH: job.height,
    imgCache: new Map(),
    text,
    uiDiv: 1,
    labelFollowCurve: job.labelFollowCurve,
    smartConnect: job.smartConnect,
  };
  const pass = (ids: Iterable<string>, imgCache: RenderOptions['imgCache'] = base.imgCache) => {
    const only = new Set(ids);
    if (only.size > 0) renderFreeCanvas(ctx, doc, { ...base, imgCache, only });
  };
  pass(doc.connectors.filter((c) => c.from.type === 'element').map((c) => c.id));
  let run: string[] = [];
  let failed = 0;
  for (const el of paintOrder(doc.elements)) {
    if (el.kind !== 'image') {
      run.push(el.id);
      continue;
    }
    pass(run);
    run = [];
    const size = decodeSize(el, job.scale);
    let picture: (Picture & { close?: () => void }) | null = null;
    try {
      picture = await decode(el, size.width, size.height);
    } catch {
      failed += 1;
    }
    try {
      pass([el.id], new Map(picture ? [[el.src, picture]] : []));
    } finally {
      picture?.close?.();
    }
  }
  pass(run);
  pass(doc.connectors.filter((c) => c.from.type === 'annotation').map((c) => c.id));
  return { failed };
}

/** The pictures of a board in the order `drawBoard` asks for them, with the size each is decoded at. */
export function picturesInDrawOrder(job: Pick<BoardJob, 'doc' | 'scale'>): { el: ImageElement; size: { width: number; height: number } }[] {
  return paintOrder(job.doc.elements).flatMap((el) => (el.kind === 'image' ? [{ el, size: decodeSize(el, job.scale) }] : []));
}

/** A fed picture made drawable at the decode size (pixels arrive decoded; bytes are decoded here). */
export async function toDrawable(fed: FedPicture | null, width: number, height: number): Promise<Picture & { close: () => void }> {
  if (!fed) throw new Error('图片读取失败');
  const bitmap =
    fed.kind === 'pixels'
      ? await createImageBitmap(new ImageData(new Uint8ClampedArray(fed.data), fed.width, fed.height))
      : await createImageBitmap(fed.blob, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high', imageOrientation: 'from-image' });
  return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}
