// Draws a photo's watermark layers alone, without the photo: each layer on a
// transparent canvas the size of its ink (a tiled layer as one repeating
// block, or as bands of bounded height), for the host to blend onto the
// photo it decodes itself. Layers are blended source-over in order, as the
// canvas would draw them onto the photo, so the overlays keep that order.
//
// A canvas translated by whole pixels rasterises exactly as the full-size
// canvas would at the same place, so an overlay holds the same coverage the
// layer would leave on the photo. What the canvas would read from the photo
// (dual-colour choices) comes from the host's means of the same rectangles.
// Where that is not enough to give the same pixels (a reading that would
// see an earlier layer's ink, or tiles that each read their own background)
// the answer is null and the photo keeps the road that draws it whole.
import { opaqueBounds } from '../imaging/geometry';
import type { MarkOverlay, MarkRect, PhotoFacts } from '../library/model';
import { cardTextShadow } from './infoCard/layout';
import { clampRect, setBrightnessSource, type BrightnessSource } from './brightness';
import { canvasMeasurer, context2d, createScratchCanvas, type Ctx2D } from './canvas';
import type { WatermarkLayer } from './layers';
import { measureTextBlock, tilePositions, WatermarkLayout, type TextMeasurer } from './layout';
import { blendOf, calibrationPattern, paintSteps, type Blend } from './paintSteps';
import { addTiledWatermark, addWatermarkToCanvasInternal, computeWatermarkBox, isTextGradient, type WatermarkBox } from './renderer';

export interface IntRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface MarksDeps {
  /** A cleared 2D context of this size with its own transparent canvas. */
  context(width: number, height: number): Ctx2D;
  measure: TextMeasurer;
  /**
   * Lets a context's canvas go as soon as its pixels were read. Left to the
   * collector, a render worker's canvases piled up for dozens of photos (it
   * allocates little else, so its collector seldom runs): a batch of 24 MP
   * photos with an info card grew the web process by some 280 MB.
   */
  release?(ctx: Ctx2D): void;
  /**
   * Draws a tiled layer that does not repeat exactly in bands. Off in the
   * app: every band redraws the whole grid and the bands add up to a photo's
   * worth of marks, which measured slower than drawing the whole photo
   * (24 MP, 0.95 against 1.36 photos/s), so such a photo is drawn whole.
   */
  bands?: boolean;
}

export function defaultMarksDeps(): MarksDeps {
  return {
    context: (w, h) => context2d(createScratchCanvas(w, h), true),
    measure: canvasMeasurer(),
    // A canvas of no size holds no pixels.
    release: (ctx) => {
      ctx.canvas.width = 0;
      ctx.canvas.height = 0;
    },
  };
}

/** Bytes of one band of a tiled layer that does not repeat exactly. */
const BAND_BYTES = 4 << 20;
/**
 * Tiles past which a grid that does not repeat exactly is drawn whole: each
 * tile costs two small canvases and their read-backs. A batch of 24 MP photos
 * with a turned text grid of a few hundred tiles took 3.9 s of CPU a photo
 * tile by tile against 1.05 s on the whole photo's road, and held 3 GB in
 * the web process; by those figures the roads cost the same near 40 tiles.
 */
const MAX_SEPARATE_TILES = 32;
/** Times a layer's canvas is grown when its ink reached the canvas's edge. */
const MAX_GROWTH = 4;

const BLACK_OR_WHITE = new Set(['#FFFFFF', '#000000']);

/** Whether drawing this layer reads the brightness of what lies under it. */
export function readsBrightness(layer: WatermarkLayer): boolean {
  if (layer.visible === false) return false;
  if (layer.type === 'image') return Boolean(layer.whiteWatermarkImage && layer.blackWatermarkImage);
  if (layer.type !== 'text' || !layer.text || !layer.dualColorDetection || isTextGradient(layer)) return false;
  return BLACK_OR_WHITE.has(layer.color || '#000000');
}

/**
 * Whether the stack can be drawn as marks at all: a tiled layer whose tiles
 * each read their own background would read earlier tiles' ink.
 */
export function marksPossible(layers: readonly WatermarkLayer[]): boolean {
  return !layers.some((l) => l.visible !== false && l.type !== 'infoCard' && l.position === 'tile' && readsBrightness(l));
}

/**
 * Whether the host's blend of this layer's marks stays within one level per
 * channel of the canvas drawing it onto the photo. A layer drawn alone gives
 * one overlay per blend the canvas makes, blended with the canvas's own
 * rounding (`paintSteps`). Measured past a level, so drawn whole:
 * - shadows (a text's, a card's text without a panel): 2 levels on a few
 *   dozen pixels, 3 on a card, whether the shadow is read with its ink or
 *   apart from it: the canvas's blur seems to reach the photo unrounded;
 * - pictures below full opacity: 3 levels at 0.6, where the canvas carries
 *   the faded, resampled colour into the blend before rounding it (at full
 *   opacity, scaled or turned, the blend is exact); tiled pictures, 2;
 * - an info card's rating stars: 2 levels on a few pixels of their edges.
 */
export function blendsWithinALevel(layer: WatermarkLayer): boolean {
  if (layer.visible === false) return true;
  if (layer.type === 'infoCard') {
    const card = layer.infoCard;
    return !card || (!cardTextShadow(card) && !card.lines?.some((l) => l.enabled && l.kind === 'rating'));
  }
  if (layer.type === 'image') return layer.position !== 'tile' && (layer.opacity ?? 0.5) >= 1 && !layer.shadow;
  return !layer.shadow;
}

// ── Pixels ─────────────────────────────────────────────────────────────────

/** The smallest rectangle holding every pixel with some alpha, or null when none has. */
export function inkBox(data: ArrayLike<number>, width: number, height: number): IntRect | null {
  const box = opaqueBounds(data, width, height);
  return box && { x: box.x, y: box.y, width: box.w, height: box.h };
}

/**
 * A premultiplied copy of a rectangle of straight RGBA pixels (as
 * getImageData gives them). Premultiplying the unpremultiplied read gives
 * back the canvas's own premultiplied values exactly.
 */
export function premultipliedCut(data: ArrayLike<number>, width: number, r: IntRect): Uint8ClampedArray {
  const out = new Uint8ClampedArray(r.width * r.height * 4);
  let o = 0;
  for (let y = r.y; y < r.y + r.height; y++) {
    let i = (y * width + r.x) * 4;
    for (let x = 0; x < r.width; x++, i += 4, o += 4) {
      const a = data[i + 3];
      if (a === 255) {
        out[o] = data[i];
        out[o + 1] = data[i + 1];
        out[o + 2] = data[i + 2];
      } else if (a !== 0) {
        out[o] = Math.round((data[i] * a) / 255);
        out[o + 1] = Math.round((data[i + 1] * a) / 255);
        out[o + 2] = Math.round((data[i + 2] * a) / 255);
      }
      out[o + 3] = a;
    }
  }
  return out;
}

/** Whether the (1,0), (0,1) and (1,1) cells of a 2×2 grid of `sx`×`sy` cells repeat the (0,0) cell byte for byte. */
export function repeatsCell(data: ArrayLike<number>, width: number, sx: number, sy: number): boolean {
  for (const [cx, cy] of [
    [1, 0],
    [0, 1],
    [1, 1],
  ]) {
    for (let y = 0; y < sy; y++) {
      const a = y * width * 4;
      const b = ((y + cy * sy) * width + cx * sx) * 4;
      for (let k = 0; k < sx * 4; k++) if (data[a + k] !== data[b + k]) return false;
    }
  }
  return true;
}

/**
 * The overlays with their pixels moved end to end into one new buffer, in
 * order: the render worker hands them on so, and the page sends them to the
 * host as they are, with no gathering copy and no new buffer of its own.
 */
export function packOverlays(overlays: readonly MarkOverlay[]): MarkOverlay[] {
  const buffer = new ArrayBuffer(overlays.reduce((n, o) => n + o.data.byteLength, 0));
  let at = 0;
  return overlays.map((o) => {
    const data = new Uint8ClampedArray(buffer, at, o.data.byteLength);
    data.set(o.data);
    at += o.data.byteLength;
    return { ...o, data };
  });
}

// ── Geometry ───────────────────────────────────────────────────────────────

/**
 * A whole-pixel rectangle, cut to the picture, surely holding the ink of a
 * box turned about its rotation centre, grown by `margin` and by the
 * shadow's offset and blur.
 */
export function inkBounds(
  box: WatermarkBox,
  rotationDeg: number,
  margin: number,
  shadow: { dx: number; dy: number; blur: number } | null,
  W: number,
  H: number,
): IntRect | null {
  const r = inkReach(box, rotationDeg, margin, shadow);
  return toIntRect(clampRect(r.x, r.y, r.w, r.h, W, H));
}

/** The rectangle of `inkBounds` before it is cut to the picture. */
function inkReach(box: WatermarkBox, rotationDeg: number, margin: number, shadow: { dx: number; dy: number; blur: number } | null): { x: number; y: number; w: number; h: number } {
  const cx = box.x + box.rotationCenterX;
  const cy = box.y + box.rotationCenterY;
  const t = (rotationDeg * Math.PI) / 180;
  const cos = Math.cos(t);
  const sin = Math.sin(t);
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const [px, py] of [
    [box.x, box.y],
    [box.x + box.width, box.y],
    [box.x, box.y + box.height],
    [box.x + box.width, box.y + box.height],
  ]) {
    const x = cx + (px - cx) * cos - (py - cy) * sin;
    const y = cy + (px - cx) * sin + (py - cy) * cos;
    x0 = Math.min(x0, x);
    x1 = Math.max(x1, x);
    y0 = Math.min(y0, y);
    y1 = Math.max(y1, y);
  }
  if (shadow) {
    // The shadow is the ink moved and blurred (about 1.5 × blur either side).
    const spread = 2 * shadow.blur + 2;
    x0 = Math.min(x0, x0 + shadow.dx - spread);
    x1 = Math.max(x1, x1 + shadow.dx + spread);
    y0 = Math.min(y0, y0 + shadow.dy - spread);
    y1 = Math.max(y1, y1 + shadow.dy + spread);
  }
  return { x: x0 - margin, y: y0 - margin, w: x1 - x0 + 2 * margin, h: y1 - y0 + 2 * margin };
}

function toIntRect(r: { x: number; y: number; w: number; h: number } | null): IntRect | null {
  return r ? { x: r.x, y: r.y, width: r.w, height: r.h } : null;
}

const meets = (a: IntRect, b: IntRect) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

function shadowOf(layer: WatermarkLayer): { dx: number; dy: number; blur: number } | null {
  if (!layer.shadow) return null;
  return { dx: layer.shadowOffsetX ?? 2, dy: layer.shadowOffsetY ?? 2, blur: Math.max(0, layer.shadowBlur ?? 4) };
}

/** How far past its box a layer's ink may reach before the canvas is grown. */
function marginOf(layer: WatermarkLayer, box: WatermarkBox, W: number, measure: TextMeasurer): number {
  if (layer.type === 'infoCard') return 0.25 * Math.max(box.width, box.height) + 32;
  if (layer.type === 'text' && layer.text) return 0.5 * measureTextBlock(layer, W, measure).fontSize + 4;
  return 4;
}

// ── Drawing ────────────────────────────────────────────────────────────────

const noReading: BrightnessSource = () => null;

/** Draws a layer, or a part of one, in picture coordinates. */
type Paint = (ctx: Ctx2D) => Promise<void>;

const paintOf =
  (layer: WatermarkLayer, W: number, H: number, deps: MarksDeps): Paint =>
  (ctx) =>
    addWatermarkToCanvasInternal(ctx, W, H, layer, deps.measure);

/** The drawing on a canvas covering `box` of the picture: transparent, or holding `under`'s pixels. */
async function drawIn(paint: Paint, box: IntRect, readings: BrightnessSource, deps: MarksDeps, under?: Uint8ClampedArray): Promise<ArrayLike<number>> {
  const ctx = deps.context(box.width, box.height);
  try {
    if (under) {
      const image = ctx.createImageData(box.width, box.height);
      image.data.set(under);
      ctx.putImageData(image, 0, 0);
    }
    ctx.translate(-box.x, -box.y);
    setBrightnessSource(ctx, readings);
    await paint(ctx);
    return ctx.getImageData(0, 0, box.width, box.height).data;
  } finally {
    deps.release?.(ctx);
  }
}

function overlayOf(data: ArrayLike<number>, box: IntRect, ink: IntRect, blend: Blend = 'divide'): MarkOverlay {
  const overlay: MarkOverlay = { x: box.x + ink.x, y: box.y + ink.y, width: ink.width, height: ink.height, data: premultipliedCut(data, box.width, ink), premultiplied: true };
  if (blend === 'shift') overlay.blend = blend;
  return overlay;
}

/**
 * The drawing on a transparent canvas covering `box` of the picture, as one
 * overlay per blend the canvas makes (see `paintSteps`), each cut to its ink.
 */
async function drawSteps(paint: Paint, box: IntRect, readings: BrightnessSource, deps: MarksDeps): Promise<MarkOverlay[]> {
  const [ctx, calib] = [deps.context(box.width, box.height), deps.context(box.width, box.height)];
  try {
    const overlays: MarkOverlay[] = [];
    const steps = paintSteps(ctx, calib, box.width, box.height, (data, at, blend) => {
      const ink = inkBox(data, at.width, at.height);
      if (ink) overlays.push(overlayOf(data, { ...at, x: box.x + at.x, y: box.y + at.y }, ink, blend));
    });
    steps.translate(-box.x, -box.y);
    setBrightnessSource(steps, readings);
    await paint(steps);
    return overlays;
  } finally {
    deps.release?.(ctx);
    deps.release?.(calib);
  }
}

/**
 * One layer that is not tiled, as one overlay per blend; 'clipped' when its
 * ink kept reaching past every canvas tried.
 */
async function singleLayer(layer: WatermarkLayer, W: number, H: number, readings: () => BrightnessSource, deps: MarksDeps): Promise<MarkOverlay[] | 'clipped'> {
  const box = computeWatermarkBox(layer, W, H, deps.measure);
  if (!box) return [];
  return alone(paintOf(layer, W, H, deps), box, layer, W, H, readings, deps);
}

/**
 * A drawing within `box` (turned as the layer turns), as one overlay per
 * blend; 'clipped' as for `singleLayer`.
 */
async function alone(
  paint: Paint,
  box: WatermarkBox,
  layer: WatermarkLayer,
  W: number,
  H: number,
  readings: () => BrightnessSource,
  deps: MarksDeps,
): Promise<MarkOverlay[] | 'clipped'> {
  let margin = marginOf(layer, box, W, deps.measure);
  for (let tries = 0; tries < MAX_GROWTH; tries++, margin *= 2) {
    const bounds = inkBounds(box, layer.rotation ?? 0, margin, shadowOf(layer), W, H);
    if (!bounds) return [];
    const overlays = await drawSteps(paint, bounds, readings(), deps);
    if (overlays.length === 0) return [];
    const x0 = Math.min(...overlays.map((o) => o.x));
    const y0 = Math.min(...overlays.map((o) => o.y));
    const x1 = Math.max(...overlays.map((o) => o.x + o.width));
    const y1 = Math.max(...overlays.map((o) => o.y + o.height));
    const cut = (x0 === bounds.x && x0 > 0) || (y0 === bounds.y && y0 > 0) || (x1 === bounds.x + bounds.width && x1 < W) || (y1 === bounds.y + bounds.height && y1 < H);
    if (!cut) return overlays;
  }
  return 'clipped';
}

/** The tile grid's step when it is the same whole number of pixels all along an axis from 0, else null. */
function wholeStep(positions: readonly number[]): number | null {
  if (positions.length < 3 || positions[0] !== 0) return null;
  const step = positions[1] - positions[0];
  if (!Number.isInteger(step) || step < 1) return null;
  return positions.every((p, i) => p === i * step) ? step : null;
}

function tileUnit(layer: WatermarkLayer, W: number, measure: TextMeasurer): { w: number; h: number } | null {
  if (layer.type === 'text') {
    if (!layer.text) return null;
    const block = measureTextBlock(layer, W, measure);
    return { w: block.width, h: block.height };
  }
  return { w: layer.width || WatermarkLayout.calculateWidth(layer, W), h: layer.height || WatermarkLayout.calculateHeight(layer, W) };
}

/**
 * A tiled layer as one block and its repeat rule, when its tiles stand on a
 * grid of whole-pixel steps from the corner and a 2×2 patch of cells shows
 * the same pixels in every cell; else null.
 */
async function repeatingTiles(layer: WatermarkLayer, W: number, H: number, deps: MarksDeps): Promise<MarkOverlay[] | null> {
  if (layer.tileCols || layer.tileRows) return null;
  if (isTextGradient(layer) && layer.tileGradientScope === 'whole') return null;
  const tiles = tileGrid(layer, W, H, deps);
  if (!tiles) return [];
  const { grid } = tiles;
  const sx = wholeStep(grid.xs);
  const sy = wholeStep(grid.ys);
  if (sx === null || sy === null || 2 * sx > W || 2 * sy > H) return null;
  const patch = { x: 0, y: 0, width: 2 * sx, height: 2 * sy };
  const data = await drawIn(paintOf(layer, W, H, deps), patch, noReading, deps);
  if (!repeatsCell(data, patch.width, sx, sy)) return null;
  const ink = inkBox(cellOf(data, patch.width, sx, sy), sx, sy);
  if (!ink) return [];
  // Every tile is a blend of its own, and tiles do not overlap: the block
  // blends as the tiles did, which the same patch drawn on the pattern shows.
  const under = calibrationPattern(patch.width, patch.height);
  const onto = await drawIn(paintOf(layer, W, H, deps), patch, noReading, deps, under);
  return [{ ...overlayOf(data, patch, ink, blendOf(data, onto, under)), repeat: { stepX: sx, stepY: sy } }];
}

/** The layer's tile and where its copies stand on the picture; null when it draws nothing. */
function tileGrid(layer: WatermarkLayer, W: number, H: number, deps: MarksDeps) {
  const unit = tileUnit(layer, W, deps.measure);
  if (!unit) return null;
  const grid = tilePositions(
    W,
    H,
    unit.w,
    unit.h,
    WatermarkLayout.calculateHorizontalSpacing(layer, W),
    WatermarkLayout.calculateVerticalSpacing(layer, H),
    layer.tileCols,
    layer.tileRows,
  );
  return { unit, grid };
}

/** The (0,0) cell's pixels alone. */
function cellOf(data: ArrayLike<number>, width: number, sx: number, sy: number): Uint8ClampedArray {
  const out = new Uint8ClampedArray(sx * sy * 4);
  for (let y = 0; y < sy; y++) for (let k = 0; k < sx * 4; k++) out[y * sx * 4 + k] = data[y * width * 4 + k];
  return out;
}

/** A tiled layer drawn band by band down the picture, each band cut to its ink. */
async function bandedTiles(layer: WatermarkLayer, W: number, H: number, deps: MarksDeps): Promise<MarkOverlay[]> {
  const rows = Math.max(1, Math.min(H, Math.floor(BAND_BYTES / (W * 4))));
  const out: MarkOverlay[] = [];
  for (let y = 0; y < H; y += rows) {
    const band = { x: 0, y, width: W, height: Math.min(rows, H - y) };
    const data = await drawIn(paintOf(layer, W, H, deps), band, noReading, deps);
    const ink = inkBox(data, band.width, band.height);
    if (ink) out.push(overlayOf(data, band, ink));
  }
  return out;
}

/**
 * A tiled layer tile by tile, each tile alone as one overlay per blend (in
 * the order the canvas draws them), for grids that do not repeat exactly:
 * off whole pixels, or a gradient across the whole picture. Null past
 * `MAX_SEPARATE_TILES` tiles.
 */
async function separateTiles(layer: WatermarkLayer, W: number, H: number, deps: MarksDeps): Promise<MarkOverlay[] | 'clipped' | null> {
  const tiles = tileGrid(layer, W, H, deps);
  if (!tiles) return [];
  const { unit, grid } = tiles;
  if (grid.xs.length * grid.ys.length > MAX_SEPARATE_TILES) return null;
  const out: MarkOverlay[] = [];
  for (const [col, x] of grid.xs.entries()) {
    for (const [row, y] of grid.ys.entries()) {
      const box: WatermarkBox = { x, y, width: unit.w, height: unit.h, rotationCenterX: unit.w / 2, rotationCenterY: unit.h / 2, centerX: x + unit.w / 2, centerY: y + unit.h / 2 };
      const paint: Paint = (ctx) => addTiledWatermark(ctx, layer, W, H, deps.measure, (c, r) => c === col && r === row);
      const drawn = await alone(paint, box, layer, W, H, () => noReading, deps);
      if (drawn === 'clipped') return drawn;
      out.push(...drawn);
    }
  }
  return out;
}

async function tiledLayer(layer: WatermarkLayer, W: number, H: number, deps: MarksDeps): Promise<MarkOverlay[] | 'clipped'> {
  const block = await repeatingTiles(layer, W, H, deps);
  if (block) return block;
  if (deps.bands) return bandedTiles(layer, W, H, deps);
  return (await separateTiles(layer, W, H, deps)) ?? 'clipped';
}

const isTiled = (layer: WatermarkLayer) => layer.type !== 'infoCard' && layer.position === 'tile';

// ── The photo ──────────────────────────────────────────────────────────────

/** The regions each layer reads the brightness of, in drawing order (a layer's share at `byLayer[i]`). */
export async function brightnessPlan(
  layers: readonly WatermarkLayer[],
  W: number,
  H: number,
  deps: MarksDeps,
): Promise<{ regions: MarkRect[]; byLayer: Array<[number, number]> } | null> {
  if (!marksPossible(layers)) return null;
  const regions: MarkRect[] = [];
  const byLayer: Array<[number, number]> = [];
  for (const layer of layers) {
    const start = regions.length;
    if (layer.visible !== false && readsBrightness(layer)) {
      // Drawn where nothing lands, only to hear which rectangles it asks about.
      const ctx = deps.context(1, 1);
      try {
        ctx.translate(-2 * W - 8, -2 * H - 8);
        setBrightnessSource(ctx, (x, y, width, height) => {
          regions.push({ x, y, width, height });
          return null;
        });
        await addWatermarkToCanvasInternal(ctx, W, H, layer, deps.measure);
      } finally {
        deps.release?.(ctx);
      }
    }
    byLayer.push([start, regions.length]);
  }
  return { regions, byLayer };
}

/** The drawing asked other questions than the plan's: the photo is drawn whole instead. */
class PlanMismatch extends Error {
  override name = 'PlanMismatch';
}

const sameRect = (a: MarkRect, b: MarkRect) => a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;

/**
 * The photo's marks: the overlays to blend in order, or null when this
 * photo must be drawn whole (see the top of this file).
 */
export async function drawMarks(layers: readonly WatermarkLayer[], facts: PhotoFacts, deps: MarksDeps = defaultMarksDeps()): Promise<MarkOverlay[] | null> {
  try {
    return await marksOf(layers, facts, deps);
  } catch (err) {
    if (err instanceof PlanMismatch) return null;
    throw err;
  }
}

async function marksOf(layers: readonly WatermarkLayer[], facts: PhotoFacts, deps: MarksDeps): Promise<MarkOverlay[] | null> {
  const W = facts.width;
  const H = facts.height;
  const plan = await brightnessPlan(layers, W, H, deps);
  if (!plan) return null;
  const means = plan.regions.length > 0 ? await facts.brightness(plan.regions) : [];
  if (means.length !== plan.regions.length) throw new PlanMismatch();
  const overlays: MarkOverlay[] = [];
  /** Where earlier layers left ink (a repeating block: anywhere). */
  const inked: IntRect[] = [];
  for (let i = 0; i < layers.length; i++) {
    const layer = layers[i];
    if (layer.visible === false) continue;
    const [start, end] = plan.byLayer[i];
    for (let k = start; k < end; k++) {
      const r = plan.regions[k];
      const cut = toIntRect(clampRect(r.x, r.y, r.width, r.height, W, H));
      // The canvas would read an earlier layer's ink here, which the host has not blended yet.
      if (cut && inked.some((ink) => meets(ink, cut))) return null;
    }
    let drawn: MarkOverlay[] | 'clipped';
    if (isTiled(layer)) {
      drawn = await tiledLayer(layer, W, H, deps);
    } else {
      const readings = (): BrightnessSource => {
        let k = start;
        return (x, y, width, height) => {
          const asked = plan.regions[k];
          if (k >= end || !sameRect(asked, { x, y, width, height })) throw new PlanMismatch();
          return means[k++];
        };
      };
      drawn = await singleLayer(layer, W, H, readings, deps);
    }
    if (drawn === 'clipped') return null;
    for (const o of drawn) {
      overlays.push(o);
      inked.push(o.repeat ? { x: 0, y: 0, width: W, height: H } : { x: o.x, y: o.y, width: o.width, height: o.height });
    }
  }
  return overlays;
}
