// Draws a board for output: in z order, decoding each picture just before it
// is drawn, at the size it is drawn, and letting it go at once, so an export
// holds its canvas and one decoded picture. Runs in the export worker (or on
// the page where workers cannot run).
import type { ExportBackground } from '../exportExtra';
import type { FreeCanvasDoc, ImageElement } from '../model/records';
import { paintable, renderFreeCanvas, type Ctx2D, type Picture, type RenderOptions } from '../render/renderFreeCanvas';
import type { TextLayout } from '../render/textLayout';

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
  const order = doc.elements.map((el, i) => ({ el, i })).sort((a, b) => a.el.z - b.el.z || a.i - b.i);
  let run: string[] = [];
  let failed = 0;
  for (const { el } of order) {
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

/** Reads a picture for drawing: its own bytes when the element holds them, else its address. */
export async function decodeElementPicture(el: ImageElement, width: number, height: number): Promise<Picture & { close: () => void }> {
  let blob = el.blob;
  if (!blob) {
    const res = await fetch(el.src);
    if (!res.ok) throw new Error(`读取图片失败：${res.status}`);
    blob = await res.blob();
  }
  const bitmap = await createImageBitmap(blob, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high', imageOrientation: 'from-image' });
  return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}
