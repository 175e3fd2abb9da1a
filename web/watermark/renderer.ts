// Draws watermark layers onto a 2D context: text, image and tiled layers here,
// info cards through their layout. Geometry comes from the pure layout; this
// file only paints.
import { brightnessUnder, detectBackgroundBrightness } from './brightness';
import { applyFont, canvasMeasurer, context2d, createScratchCanvas, type AnyCanvas, type Ctx2D } from './canvas';
import { createCanvasGradient, normalizeHexColor } from './fills';
import { addInfoCardWatermark } from './infoCard/draw';
import { buildInfoCardLayout } from './infoCard/layout';
import type { WatermarkLayer } from './layers';
import {
  calculatePosition,
  lineBaseline,
  lineX,
  measureTextBlock,
  tilePositions,
  WatermarkLayout,
  type TextMeasurer,
} from './layout';

export type WatermarkImage = HTMLImageElement | ImageBitmap;

export interface WatermarkBox {
  x: number;
  y: number;
  width: number;
  height: number;
  rotationCenterX: number;
  rotationCenterY: number;
  centerX: number;
  centerY: number;
}

// ── Image cache ────────────────────────────────────────────────────────────

const CACHE_MAX = 20;
export const watermarkImageCache = new Map<string, WatermarkImage>();
const pending = new Map<string, Promise<WatermarkImage>>();

const imageWidth = (img: WatermarkImage): number => ('naturalWidth' in img ? img.naturalWidth : img.width);
const imageHeight = (img: WatermarkImage): number => ('naturalHeight' in img ? img.naturalHeight : img.height);
const isComplete = (img: WatermarkImage): boolean => !('complete' in img) || img.complete;

async function decodeDataUrl(url: string): Promise<WatermarkImage> {
  // Workers have no Image element; they decode the bytes of the data URL themselves.
  if (typeof Image === 'undefined') return createImageBitmap(dataUrlToBlob(url));
  const img = new Image();
  img.src = url;
  await img.decode();
  return img;
}

export function dataUrlToBlob(url: string): Blob {
  const m = /^data:([^;,]*)((?:;[^;,]*)*?)(;base64)?,(.*)$/s.exec(url);
  if (!m) throw new Error('不是有效的 data URL');
  const body = m[3] ? atob(m[4]) : decodeURIComponent(m[4]);
  const bytes = new Uint8Array(body.length);
  for (let i = 0; i < body.length; i++) bytes[i] = body.charCodeAt(i);
  return new Blob([bytes], { type: m[1] || 'application/octet-stream' });
}

export async function loadImageFromDataUrl(url: string): Promise<WatermarkImage> {
  const cached = watermarkImageCache.get(url);
  if (cached && isComplete(cached) && imageWidth(cached) >= 1) return cached;
  const inFlight = pending.get(url);
  if (inFlight) return inFlight;
  const job = decodeDataUrl(url).then(
    (img) => {
      pending.delete(url);
      // No eviction order: a full cache is emptied, as a batch rarely uses more than a few pictures.
      if (!watermarkImageCache.has(url) && watermarkImageCache.size >= CACHE_MAX) watermarkImageCache.clear();
      watermarkImageCache.set(url, img);
      return img;
    },
    (err: unknown) => {
      pending.delete(url);
      throw err;
    },
  );
  pending.set(url, job);
  return job;
}

// ── Paint helpers ──────────────────────────────────────────────────────────

export function isTextGradient(layer: WatermarkLayer): boolean {
  return layer.textFill?.type === 'gradient';
}

export function createTextFill(
  ctx: Ctx2D,
  layer: WatermarkLayer,
  rect: { x: number; y: number; w: number; h: number },
  angleOffset = 0,
): string | CanvasGradient {
  const fill = layer.textFill;
  const color = layer.color || '#000000';
  if (!fill) return color;
  switch (fill.type) {
    case 'none':
      return '#000000';
    case 'solid':
      return fill.color || color;
    case 'gradient': {
      const g = createCanvasGradient(ctx, rect.x, rect.y, rect.w, rect.h, fill.gradType, (Number(fill.angle) || 0) - angleOffset, fill.stops);
      return g ?? (fill.stops?.[0]?.color || color);
    }
    default:
      return color;
  }
}

export function drawTextDecorations(ctx: Ctx2D, width: number, x: number, baseline: number, fontSize: number, underline?: boolean, strike?: boolean): void {
  if (width <= 0 || (!underline && !strike)) return;
  const t = Math.max(1, 0.06 * fontSize);
  if (underline) ctx.fillRect(x, baseline + 0.12 * fontSize - t / 2, width, t);
  if (strike) ctx.fillRect(x, baseline - 0.35 * fontSize - t / 2, width, t);
}

export function shadowCss(layer: WatermarkLayer): string {
  const hex = normalizeHexColor(layer.shadowColor ?? '#000000');
  const a = Math.min(1, Math.max(0, layer.shadowOpacity ?? 1));
  return `rgba(${parseInt(hex.slice(1, 3), 16)}, ${parseInt(hex.slice(3, 5), 16)}, ${parseInt(hex.slice(5, 7), 16)}, ${a})`;
}

function applyShadow(ctx: Ctx2D, layer: WatermarkLayer): void {
  if (layer.shadow) {
    ctx.shadowColor = shadowCss(layer);
    ctx.shadowBlur = Math.max(0, layer.shadowBlur ?? 4);
    ctx.shadowOffsetX = layer.shadowOffsetX ?? 2;
    ctx.shadowOffsetY = layer.shadowOffsetY ?? 2;
  } else {
    ctx.shadowColor = 'rgba(0, 0, 0, 0)';
    ctx.shadowBlur = 0;
    ctx.shadowOffsetX = 0;
    ctx.shadowOffsetY = 0;
  }
}

/** Black or white for a dual-colour layer from the brightness below; other colours stay. */
function dualColor(ctx: Ctx2D, layer: WatermarkLayer, color: string, x: number, y: number, w: number, h: number): string {
  if (!layer.dualColorDetection || (color !== '#FFFFFF' && color !== '#000000')) return color;
  const b = brightnessUnder(ctx, x, y, Math.ceil(w), Math.ceil(h));
  if (b === null) return color;
  return b < 128 ? '#FFFFFF' : '#000000';
}

/** Top-left of a layer's block at its anchor; the y offset is a share of `yBase` (H for text, W for pictures). */
function placeBlock(layer: WatermarkLayer, W: number, H: number, w: number, h: number, yBase: number): { x: number; y: number } {
  return calculatePosition(
    W,
    H,
    w,
    h,
    layer.position ?? 'bottom-right',
    WatermarkLayout.calculateXOffset(layer, W),
    WatermarkLayout.calculateYOffset(layer, yBase),
    layer.customX,
    layer.customY,
  );
}

const radians = (deg: number | undefined): number => ((deg ?? 0) * Math.PI) / 180;

function drawLines(ctx: Ctx2D, layer: WatermarkLayer, block: ReturnType<typeof measureTextBlock>, w: number, k: number): void {
  block.lines.forEach((line, r) => {
    const lw = block.widths[r];
    const x = lineX(layer.textAlign, w, lw);
    const baseline = lineBaseline(k, block.lineHeight, r);
    if (line !== '') ctx.fillText(line, x, baseline);
    drawTextDecorations(ctx, lw, x, baseline, block.fontSize, layer.textUnderline, layer.textStrikethrough);
  });
}

// ── Layer kinds ────────────────────────────────────────────────────────────

export function addTextWatermark(ctx: Ctx2D, layer: WatermarkLayer, W: number, H: number, measure: TextMeasurer = canvasMeasurer()): void {
  if (!layer.text) return;
  const block = measureTextBlock(layer, W, measure);
  const w = block.width;
  const k = block.height;
  const pos = placeBlock(layer, W, H, w, k, H);
  ctx.save();
  try {
    ctx.globalAlpha = layer.opacity ?? 0.5;
    applyFont(ctx, block.font);
    ctx.textAlign = 'left';
    ctx.textBaseline = 'alphabetic';
    ctx.fillStyle = isTextGradient(layer)
      ? createTextFill(ctx, layer, { x: -w / 2, y: -k / 2, w, h: k })
      : dualColor(ctx, layer, layer.color || '#000000', pos.x, pos.y, w, k);
    applyShadow(ctx, layer);
    ctx.translate(pos.x + w / 2, pos.y + k / 2);
    ctx.rotate(radians(layer.rotation));
    drawLines(ctx, layer, block, w, k);
  } finally {
    ctx.restore();
  }
}

function imageSize(layer: WatermarkLayer, W: number): { w: number; h: number } {
  return { w: layer.width || WatermarkLayout.calculateWidth(layer, W), h: layer.height || WatermarkLayout.calculateHeight(layer, W) };
}

function pickVariant(ctx: Ctx2D, layer: WatermarkLayer, x: number, y: number, w: number, h: number): string | undefined {
  const light = layer.whiteWatermarkImage;
  const dark = layer.blackWatermarkImage;
  if (light && dark) {
    const b = brightnessUnder(ctx, x, y, w, h);
    return b !== null && b < 128 ? light : dark;
  }
  return light || dark || undefined;
}

export function drawImageWatermark(ctx: Ctx2D, layer: WatermarkLayer, W: number, H: number, image: CanvasImageSource): void {
  const { w, h } = imageSize(layer, W);
  const pos = placeBlock(layer, W, H, w, h, W);
  ctx.save();
  try {
    ctx.globalAlpha = layer.opacity ?? 0.5;
    ctx.translate(pos.x + w / 2, pos.y + h / 2);
    ctx.rotate(radians(layer.rotation));
    applyShadow(ctx, layer);
    ctx.drawImage(image, -w / 2, -h / 2, w, h);
  } finally {
    ctx.restore();
  }
}

export async function addImageWatermark(ctx: Ctx2D, layer: WatermarkLayer, W: number, H: number): Promise<void> {
  const url = pickVariant(ctx, layer, 0, 0, W, H);
  if (!url) return;
  let image: WatermarkImage;
  try {
    image = await loadImageFromDataUrl(url);
  } catch (err) {
    console.error('Error loading watermark image:', err);
    throw new Error(`水印图片加载失败: ${err instanceof Error ? err.message : String(err)}`);
  }
  drawImageWatermark(ctx, layer, W, H, image);
}

/**
 * Draws a tiled layer; `only` picks the tiles drawn by their column and row
 * in the grid (all when absent), each drawn as it is among the others.
 */
export async function addTiledWatermark(
  ctx: Ctx2D,
  layer: WatermarkLayer,
  W: number,
  H: number,
  measure?: TextMeasurer,
  only?: (col: number, row: number) => boolean,
): Promise<void> {
  const isText = layer.type === 'text';
  const block = isText && layer.text ? measureTextBlock(layer, W, measure ?? canvasMeasurer()) : null;
  if (isText && !block) return;
  const size = block ? { w: block.width, h: block.height } : imageSize(layer, W);
  const iw = size.w;
  const ih = size.h;
  const grid = tilePositions(
    W,
    H,
    iw,
    ih,
    WatermarkLayout.calculateHorizontalSpacing(layer, W),
    WatermarkLayout.calculateVerticalSpacing(layer, H),
    layer.tileCols,
    layer.tileRows,
  );
  const theta = radians(layer.rotation);
  const whole = block && isTextGradient(layer) && layer.tileGradientScope === 'whole';

  ctx.save();
  try {
    ctx.globalAlpha = layer.opacity ?? 0.3;
    if (block) {
      applyFont(ctx, block.font);
      ctx.textAlign = 'left';
      ctx.textBaseline = 'alphabetic';
    }
    applyShadow(ctx, layer);
    const perTileFill = block && isTextGradient(layer) && !whole ? createTextFill(ctx, layer, { x: -iw / 2, y: -ih / 2, w: iw, h: ih }) : null;
    for (const [col, x] of grid.xs.entries()) {
      for (const [row, y] of grid.ys.entries()) {
        if (only && !only(col, row)) continue;
        const cx = x + iw / 2;
        const cy = y + ih / 2;
        if (block) {
          let fill: string | CanvasGradient;
          if (whole) {
            // The image rectangle seen from the tile's turned frame, so one gradient crosses every tile.
            const vx = W / 2 - cx;
            const vy = H / 2 - cy;
            const rx = vx * Math.cos(-theta) - vy * Math.sin(-theta);
            const ry = vx * Math.sin(-theta) + vy * Math.cos(-theta);
            fill = createTextFill(ctx, layer, { x: rx - W / 2, y: ry - H / 2, w: W, h: H }, layer.rotation ?? 0);
          } else {
            fill = perTileFill ?? dualColor(ctx, layer, layer.color || '#000000', x, y, iw, ih);
          }
          ctx.save();
          ctx.fillStyle = fill;
          ctx.translate(cx, cy);
          ctx.rotate(theta);
          drawLines(ctx, layer, block, iw, ih);
          ctx.restore();
        } else {
          const url = pickVariant(ctx, layer, x, y, iw, ih);
          if (!url) continue;
          let image: WatermarkImage;
          try {
            image = await loadImageFromDataUrl(url);
          } catch (err) {
            console.error('Error loading tiled watermark image:', err);
            continue;
          }
          ctx.save();
          ctx.translate(cx, cy);
          ctx.rotate(theta);
          ctx.drawImage(image, -iw / 2, -ih / 2, iw, ih);
          ctx.restore();
        }
      }
    }
  } finally {
    ctx.restore();
  }
}

export async function addWatermarkToCanvasInternal(ctx: Ctx2D, W: number, H: number, layer: WatermarkLayer, measure?: TextMeasurer): Promise<void> {
  if (layer.type === 'infoCard') addInfoCardWatermark(ctx, layer, W, H, measure ?? canvasMeasurer());
  else if (layer.position === 'tile') await addTiledWatermark(ctx, layer, W, H, measure);
  else if (layer.type === 'text') addTextWatermark(ctx, layer, W, H, measure);
  else if (layer.type === 'image') await addImageWatermark(ctx, layer, W, H);
}

/** Draws the visible layers bottom first. */
export async function renderWatermarkLayersOnContext(ctx: Ctx2D, W: number, H: number, layers: readonly WatermarkLayer[]): Promise<void> {
  const measure = canvasMeasurer();
  for (const layer of layers) if (layer.visible !== false) await addWatermarkToCanvasInternal(ctx, W, H, layer, measure);
}

export async function addWatermarkToCanvas(canvas: AnyCanvas, layer: WatermarkLayer): Promise<AnyCanvas> {
  const out = createScratchCanvas(canvas.width, canvas.height);
  const ctx = context2d(out, true);
  ctx.drawImage(canvas, 0, 0);
  await addWatermarkToCanvasInternal(ctx, out.width, out.height, layer);
  return out;
}

export async function addWatermarkToImage(image: HTMLImageElement | ImageBitmap, layer: WatermarkLayer): Promise<AnyCanvas> {
  const w = imageWidth(image);
  const h = imageHeight(image);
  if (!isComplete(image) || !w || !h) throw new Error('Invalid image: not fully loaded or has zero size');
  const out = createScratchCanvas(w, h);
  const ctx = context2d(out, true);
  ctx.drawImage(image, 0, 0);
  await addWatermarkToCanvasInternal(ctx, w, h, layer);
  return out;
}

// ── Boxes ──────────────────────────────────────────────────────────────────

export function computeWatermarkBox(layer: WatermarkLayer, W: number, H: number, measure: TextMeasurer = canvasMeasurer()): WatermarkBox | null {
  if (layer.position === 'tile' && layer.type !== 'infoCard') return null;
  if (layer.type === 'infoCard') {
    const card = buildInfoCardLayout(layer, W, H, measure);
    if (!card) return null;
    const { x, y, width, height } = card.box;
    return {
      x,
      y,
      width,
      height,
      rotationCenterX: card.rotationCenterX - x,
      rotationCenterY: card.rotationCenterY - y,
      centerX: x + width / 2,
      centerY: y + height / 2,
    };
  }
  if (layer.type === 'text' && layer.text) {
    const block = measureTextBlock(layer, W, measure);
    const s = block.fontSize;
    const ascents = block.ascents.filter((a) => Number.isFinite(a) && a > 0);
    const descents = block.descents.filter((d) => Number.isFinite(d) && d > 0);
    const a = ascents.length ? Math.max(...ascents) : 0.88 * s;
    const d = descents.length ? Math.max(...descents) : 0.12 * s;
    const n = block.lines.length;
    const k = block.height;
    const L = k / n;
    const pos = placeBlock(layer, W, H, block.width, k, H);
    return {
      x: pos.x,
      y: pos.y + L / 2 - a,
      width: block.width,
      height: a + d + (n - 1) * L,
      rotationCenterX: block.width / 2,
      rotationCenterY: a + ((n - 1) * L) / 2,
      centerX: pos.x + block.width / 2,
      centerY: pos.y + k / 2,
    };
  }
  const { w, h } = imageSize(layer, W);
  const pos = placeBlock(layer, W, H, w, h, layer.type === 'image' ? W : H);
  return { x: pos.x, y: pos.y, width: w, height: h, rotationCenterX: w / 2, rotationCenterY: h / 2, centerX: pos.x + w / 2, centerY: pos.y + h / 2 };
}

/** The static face the rest of the interface calls. */
export class WatermarkRenderer {
  static addWatermarkToCanvasInternal = addWatermarkToCanvasInternal;
  static addWatermarkToCanvas = addWatermarkToCanvas;
  static addWatermarkToImage = addWatermarkToImage;
  static computeWatermarkBox = computeWatermarkBox;
  static addTextWatermark = addTextWatermark;
  static addImageWatermark = addImageWatermark;
  static drawImageWatermark = drawImageWatermark;
  static addTiledWatermark = addTiledWatermark;
  static addInfoCardWatermark = addInfoCardWatermark;
  static buildInfoCardLayout = buildInfoCardLayout;
  static createTextFill = createTextFill;
  static isTextGradient = isTextGradient;
  static drawTextDecorations = drawTextDecorations;
  static detectBackgroundBrightness = detectBackgroundBrightness;
  static loadImageFromDataUrl = loadImageFromDataUrl;
}
