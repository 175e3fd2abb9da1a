// Draws the stage once per animation frame, and only when something changed.
// The board is cached as tiles at the current zoom: an edit repaints the
// tiles under what it changed; during a gesture what moves (with its
// connectors) is drawn each frame over the cached rest; a pan moves tiles;
// a zoom shows the tiles it has scaled at once and repaints the visible
// ones within a time budget per frame. Selection, guides and the tools'
// overlays are drawn over everything each frame.
import { createCanvas, context2d, type EngineCanvas } from '../../imaging/canvas';
import { unionRect, type Rect, type View } from '../model/geometry';
import type { CanvasElement, FreeCanvasDoc } from '../model/records';
import { repaintRects, withTouchingConnectors, pictureRects, type PaintState } from '../render/invalidation';
import type { PictureCache } from '../render/pictureCache';
import { drawSelectionLayer, elementPaintBounds, renderFreeCanvas, type Ctx2D, type RenderOptions } from '../render/renderFreeCanvas';
import { tileKey, tileKeysMeeting, tileRect, tilesMeeting, tilesOf, tilesShowing, viewGrid, type TileGrid } from '../render/tiles';
import type { FreeCanvasStore } from '../store';
import { frameProbe } from './frameProbe';

/** What the stage's drawing needs besides the store, read at each frame. */
export interface StageDrawState {
  /** Further selected elements (outlines); the store's `selectedId` gets handles. */
  selectIds?: readonly string[];
  /** The single selection as drawn, when the tools draw it otherwise than the store holds it (another tool, a locked element). */
  selectId?: string | null;
  /** The element being edited in place: left out of the drawing. */
  editingId?: string | null;
  alignGuides?: { xs: readonly number[]; ys: readonly number[] } | null;
  /** Elements a gesture moves: drawn each frame, with their connectors, over the cached board. */
  moving?: ReadonlySet<string> | null;
  /** The gesture only shifts the moving elements (a move): they may be drawn once and their picture shifted. */
  translating?: boolean;
}

/** The frame an overlay draws in: the context is already in board units. */
export interface StageFrame {
  view: View;
  /** Device pixels per CSS pixel. */
  dpr: number;
  /** CSS size of the stage. */
  width: number;
  height: number;
  /** Frame time (ms), for pulsing marks. */
  time: number;
}

export interface StageSource {
  getView(): View;
  getDrawState(): StageDrawState;
  /** Draws the tools' overlays after the board and the selection, in board units. */
  drawOverlay?(ctx: Ctx2D, frame: StageFrame): void;
  /** While true the stage draws every frame (pulsing anchors). */
  isAnimating?(): boolean;
}

interface Surface {
  canvas: EngineCanvas;
  ctx: Ctx2D;
}

/**
 * One pass's drawing of several tiles at once. Its tiles keep their pixels
 * in it rather than in canvases of their own: copying them out would cost a
 * full pass's worth of pixels again, and most are only shown, never drawn
 * apart. A tile leaves it when it is painted on its own, and the rest are
 * copied out only when the sheet is wanted for another pass.
 */
interface Sheet extends Surface {
  /** The tile size of the grid it was cut for. */
  tw: number;
  th: number;
  /** The tiles whose pixels still live in it. */
  tiles: Set<Tile>;
}

interface Tile {
  /** Where its pixels are: its own canvas, or a sheet; null while it has none (it is dirty then). */
  surface: Surface | null;
  /** Its top-left corner in that canvas, in device pixels. */
  sx: number;
  sy: number;
  sheet: Sheet | null;
  /** Its drawing is wrong (an edit): repainted before it is shown again. */
  dirty: boolean;
  /**
   * Board rectangles of it that an edit made wrong: only they are drawn
   * again, clipped, before it is shown (a moved element costs its own area,
   * not the whole tile's content).
   */
  damage: Rect[] | null;
  /** Its drawing is only coarse (a finer picture arrived): shown, and repainted within the budget. */
  stale: boolean;
}

interface Layer {
  grid: TileGrid;
  tiles: Map<string, Tile>;
}

/** Beyond this many damaged areas a tile is simply painted anew. */
const MAX_DAMAGE = 64;
/** Milliseconds of tile painting per frame while a zoom or a pan catches up. */
const ZOOM_BUDGET_MS = 8;
/** The view counts as moving this long after its last change: no optional painting meanwhile. */
const SETTLE_MS = 150;
const EMPTY: ReadonlySet<string> = new Set();
/** Largest picture of moved elements kept during a move (device pixels); a larger set is drawn live. */
const MAX_SPRITE_PIXELS = 4096 * 2048;

/** The moved elements drawn once, at the move's first frame; later frames shift this picture. */
interface Sprite {
  canvas: EngineCanvas;
  ctx: Ctx2D;
  scale: number;
  /** Board point at the picture's top-left corner. */
  x: number;
  y: number;
  /** The elements as drawn, by id. */
  drawn: Map<string, CanvasElement>;
  key: string;
}

/** Whether `now` is `then` shifted by (dx, dy) and otherwise the same. */
function shiftedBy(then: CanvasElement, now: CanvasElement, dx: number, dy: number): boolean {
  // The same shift up to rounding: each element's place is its start plus the pointer's offset.
  if (Math.abs(now.x - then.x - dx) > 1e-6 || Math.abs(now.y - then.y - dy) > 1e-6) return false;
  const a = then as unknown as Record<string, unknown>;
  const b = now as unknown as Record<string, unknown>;
  const keys = Object.keys(b);
  if (keys.length !== Object.keys(a).length) return false;
  return keys.every((k) => k === 'x' || k === 'y' || a[k] === b[k]);
}

export interface PainterStats {
  frames: number;
  tilesPainted: number;
  /** Tiles whose damaged areas alone were drawn again. */
  tilesRepaired: number;
  /** Passes that painted several tiles at once. */
  sheets: number;
  lastFrameMs: number;
  /** The last pass over a sheet: drawing it, and handing its tiles their places in it. */
  lastSheet: { drawMs: number; cutMs: number; tiles: number } | null;
}

/** A tile with no pixels yet: dirty until a pass or its own paint gives it some. */
const blankTile = (): Tile => ({ surface: null, sx: 0, sy: 0, sheet: null, dirty: true, stale: false, damage: null });

export class StagePainter {
  private layer: Layer | null = null;
  private previous: Layer | null = null;
  private painted: PaintState | null = null;
  private paintedKey = '';
  private readonly pendingRects: Rect[] = [];
  private readonly staleRects: Rect[] = [];
  private tileCost = 10;
  private layerComplete = false;
  private lastViewKey = '';
  private viewChangedAt = 0;
  private raf = 0;
  private width = 0;
  private height = 0;
  private dpr = 1;
  private disposed = false;
  private readonly spare: Surface[] = [];
  private readonly unsubscribe: () => void;
  readonly stats: PainterStats = { frames: 0, tilesPainted: 0, tilesRepaired: 0, sheets: 0, lastFrameMs: 0, lastSheet: null };
  private sheet: Sheet | null = null;
  private sprite: Sprite | null = null;

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly store: FreeCanvasStore,
    private readonly source: StageSource,
    private readonly pictures: PictureCache,
  ) {
    this.unsubscribe = store.subscribe(() => this.requestDraw());
  }

  resize(width: number, height: number, dpr: number): void {
    this.width = Math.max(0, width);
    this.height = Math.max(0, height);
    this.dpr = dpr > 0 ? dpr : 1;
    const w = Math.max(1, Math.round(this.width * this.dpr));
    const h = Math.max(1, Math.round(this.height * this.dpr));
    if (this.canvas.width !== w || this.canvas.height !== h) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
    this.requestDraw();
  }

  /** A picture finished loading: the tiles under its elements are drawn again. */
  pictureLoaded(src: string): void {
    if (this.painted) this.staleRects.push(...pictureRects(this.painted.doc, src, this.store.text));
    this.requestDraw();
  }

  requestDraw = (): void => {
    if (this.raf !== 0 || this.disposed) return;
    this.raf = requestAnimationFrame((t) => {
      this.raf = 0;
      this.frame(t);
    });
  };

  /** Draws now (tests and benchmarks); `full` forgets every tile first. */
  drawNow(full = false): void {
    if (full) this.forgetTiles();
    this.frame(performance.now(), Infinity);
  }

  forgetTiles(): void {
    for (const layer of [this.layer, this.previous]) if (layer) this.recycle(layer);
    this.layer = null;
    this.previous = null;
    this.painted = null;
  }

  dispose(): void {
    this.disposed = true;
    if (this.raf !== 0) cancelAnimationFrame(this.raf);
    this.unsubscribe();
    this.forgetTiles();
    this.sheet = null;
  }

  private frame(time: number, budget = ZOOM_BUDGET_MS): void {
    const started = performance.now();
    const ctx = this.canvas.getContext('2d');
    if (!ctx || this.width === 0 || this.height === 0) return;
    const snap = this.store.getSnapshot();
    const doc = snap.doc;
    const view = this.source.getView();
    const draw = this.source.getDrawState();
    const scale = view.zoom * this.dpr;
    // The view's device offset is whole so that tiles, live drawing and overlays line up.
    const ox = Math.round(view.ox * scale) / scale;
    const oy = Math.round(view.oy * scale) / scale;
    const moving = draw.moving && draw.moving.size > 0 ? withTouchingConnectors(doc, draw.moving) : EMPTY;
    const exclude = draw.editingId ? new Set([...moving, draw.editingId]) : moving;
    const text = this.store.text;
    const base: Omit<RenderOptions, 'scale' | 'ox' | 'oy' | 'vpW' | 'vpH'> = {
      imgCache: this.pictures,
      text,
      uiDiv: view.zoom,
      labelFollowCurve: snap.labelFollowCurve,
      smartConnect: snap.smartConnect,
      showGrid: snap.showGrid,
      gridSize: snap.gridSize,
    };

    // Repaint what changed since the tiles were drawn.
    const key = `${snap.labelFollowCurve}|${snap.smartConnect}|${snap.showGrid}|${snap.gridSize}|${text.generation}`;
    const next: PaintState = { doc, exclude };
    if (!this.painted || key !== this.paintedKey) {
      this.markAll();
    } else {
      const rects = repaintRects(this.painted, next, { text, live: snap.smartConnect, followCurve: snap.labelFollowCurve });
      if (rects === 'all') this.markAll();
      else this.mark([...rects, ...this.pendingRects]);
    }
    this.pendingRects.length = 0;
    this.markStale(this.staleRects);
    this.staleRects.length = 0;
    this.painted = next;
    this.paintedKey = key;

    if (!this.layer || this.layer.grid.scale !== scale) {
      // Keep the last zoom that covered the view, to show scaled while this one catches up
      // (a zoom that moves on every frame covers nothing of its own meanwhile).
      if (this.layer && (this.layerComplete || !this.previous)) {
        if (this.previous) this.recycle(this.previous);
        this.previous = this.layer.tiles.size > 0 ? this.layer : null;
      } else if (this.layer) this.recycle(this.layer);
      // Anchored at this view and split to fit it: the first show paints the view and nothing beyond.
      this.layer = { grid: viewGrid(scale, ox, oy, this.canvas.width, this.canvas.height), tiles: new Map() };
      this.layerComplete = false;
    }
    const layer = this.layer;
    const visible: Rect = { x: ox, y: oy, w: this.canvas.width / scale, h: this.canvas.height / scale };
    const range = tilesShowing(visible, layer.grid);

    const viewKey = `${ox}|${oy}|${scale}`;
    if (viewKey !== this.lastViewKey) {
      this.lastViewKey = viewKey;
      this.viewChangedAt = started;
    }
    const settled = started - this.viewChangedAt >= SETTLE_MS;
    // Optional painting (tiles a zoom or a pan uncovered, coarse tiles, the ring beyond the view)
    // fits the frame's budget by the tiles' measured cost; once the view rests, one tile a frame at least.
    let paintedOptional = false;
    const mayPaint = () => performance.now() - started + this.tileCost <= budget || (settled && !paintedOptional);

    let pending = false;
    const fallback = this.previous;
    // Tiles that must be painted now (an edit, or nothing to stand in), drawn in one pass over the
    // sheet they span when they fill most of it: what crosses tile edges is then drawn once, not once a tile.
    const must: [number, number][] = [];
    for (const [i, j] of tilesOf(range)) {
      const tile = layer.tiles.get(tileKey(i, j));
      if (tile?.damage && !tile.dirty) this.repairTile(layer, i, j, tile, doc, base, exclude);
      if (tile?.dirty || (!tile && !fallback)) must.push([i, j]);
    }
    if (must.length > 1) this.paintSheet(layer, must, doc, base, exclude);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    if (fallback) this.blitLayer(ctx, fallback, visible, scale, ox, oy);
    const shown: [number, number, Tile][] = [];
    for (const [i, j] of tilesOf(range)) {
      let tile = layer.tiles.get(tileKey(i, j));
      // An edit, or a tile nothing stands in for (no zoom's tiles under it), is painted at once;
      // the rest waits for room in the budget.
      if (tile?.dirty || (!tile && !fallback)) tile = this.paintTile(layer, i, j, doc, base, exclude);
      else if (!tile || tile.stale) {
        if (mayPaint()) {
          tile = this.paintTile(layer, i, j, doc, base, exclude);
          paintedOptional = true;
        } else pending = true;
      }
      if (tile?.surface) shown.push([i, j, tile]);
    }
    this.blitTiles(ctx, layer.grid, shown, ox, oy);
    const missing = [...tilesOf(range)].some(([i, j]) => !layer.tiles.has(tileKey(i, j)));
    this.layerComplete = !missing;
    if (!missing && this.previous) {
      this.recycle(this.previous);
      this.previous = null;
    }
    // Tiles just outside the view, so that a pan finds them drawn (animation frames only, not `drawNow`).
    if (!pending && settled && Number.isFinite(budget)) {
      const ring = { i0: range.i0 - 1, i1: range.i1 + 1, j0: range.j0 - 1, j1: range.j1 + 1 };
      for (const [i, j] of tilesOf(ring)) {
        const tile = layer.tiles.get(tileKey(i, j));
        if (tile && !tile.dirty && !tile.stale && !tile.damage) continue;
        if (!mayPaint()) {
          pending = true;
          break;
        }
        if (tile && !tile.dirty && !tile.stale && tile.damage) this.repairTile(layer, i, j, tile, doc, base, exclude);
        else this.paintTile(layer, i, j, doc, base, exclude);
        paintedOptional = true;
      }
    }
    if (pending && !settled) {
      // Come back once the view rests.
      setTimeout(this.requestDraw, SETTLE_MS);
    }
    this.trim(layer, range);

    const frameOpts: RenderOptions = { ...base, scale, ox, oy, vpW: this.canvas.width, vpH: this.canvas.height, region: visible };
    if (moving.size > 0) this.drawMoving(ctx, doc, draw, moving, frameOpts);
    else this.sprite = null;
    drawSelectionLayer(ctx, doc, { ...frameOpts, selectId: draw.selectId !== undefined ? draw.selectId : snap.selectedId, selectIds: draw.selectIds, alignGuides: draw.alignGuides });
    if (this.source.drawOverlay) {
      ctx.save();
      ctx.setTransform(scale, 0, 0, scale, -ox * scale, -oy * scale);
      try {
        this.source.drawOverlay(ctx, { view: { ox, oy, zoom: view.zoom }, dpr: this.dpr, width: this.width, height: this.height, time });
      } finally {
        ctx.restore();
      }
    }
    this.stats.frames += 1;
    this.stats.lastFrameMs = performance.now() - started;
    if (frameProbe.on) frameProbe.painterMs.push(this.stats.lastFrameMs);
    if ((pending && settled) || this.source.isAnimating?.()) this.requestDraw();
  }

  /**
   * What a gesture moves, over the cached board. A move draws its elements
   * once and shifts that picture by whole device pixels on later frames (a
   * group of texts costs a blit, not its layout and glyphs each frame); its
   * connectors change shape and are drawn live. The picture is at most half
   * a device pixel off the live drawing; the release paints the tiles exactly.
   */
  private drawMoving(ctx: Ctx2D, doc: FreeCanvasDoc, draw: StageDrawState, moving: ReadonlySet<string>, o: RenderOptions): void {
    const elements = draw.translating && draw.moving ? doc.elements.filter((e) => draw.moving!.has(e.id)) : [];
    const sprite = elements.length > 0 ? this.spriteFor(doc, elements, o) : null;
    if (!sprite) {
      this.sprite = null;
      renderFreeCanvas(ctx, doc, { ...o, only: moving });
      return;
    }
    const first = elements[0]!;
    const then = sprite.drawn.get(first.id)!;
    const dx = first.x - then.x;
    const dy = first.y - then.y;
    const connectors = new Set([...moving].filter((id) => !draw.moving!.has(id)));
    const under = new Set(doc.connectors.filter((c) => connectors.has(c.id) && c.from.type === 'element').map((c) => c.id));
    const over = new Set([...connectors].filter((id) => !under.has(id)));
    // Connectors from elements lie under the elements, those from marks over them, as in one pass.
    if (under.size > 0) renderFreeCanvas(ctx, doc, { ...o, only: under });
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(sprite.canvas, Math.round((sprite.x + dx - o.ox) * o.scale), Math.round((sprite.y + dy - o.oy) * o.scale));
    ctx.restore();
    if (over.size > 0) renderFreeCanvas(ctx, doc, { ...o, only: over });
  }

  /** The picture of these elements: the last one while they are only shifted, else drawn anew (null when too large). */
  private spriteFor(doc: FreeCanvasDoc, elements: readonly CanvasElement[], o: RenderOptions): Sprite | null {
    const key = `${o.scale}|${o.uiDiv}|${o.text.generation}|${elements.map((e) => e.id).join(',')}`;
    const old = this.sprite;
    if (old && old.key === key) {
      const then = old.drawn.get(elements[0]!.id)!;
      const dx = elements[0]!.x - then.x;
      const dy = elements[0]!.y - then.y;
      if (elements.every((e) => shiftedBy(old.drawn.get(e.id)!, e, dx, dy))) return old;
    }
    let box: Rect | null = null;
    for (const e of elements) box = box ? unionRect(box, elementPaintBounds(e, o.text)) : elementPaintBounds(e, o.text);
    if (!box) return null;
    // Whole device pixels from the view's origin, so that an unshifted picture lands where the live drawing would.
    const x0 = Math.floor((box.x - o.ox) * o.scale) - 1;
    const y0 = Math.floor((box.y - o.oy) * o.scale) - 1;
    const w = Math.ceil((box.x + box.w - o.ox) * o.scale) + 1 - x0;
    const h = Math.ceil((box.y + box.h - o.oy) * o.scale) + 1 - y0;
    if (w <= 0 || h <= 0 || w * h > MAX_SPRITE_PIXELS) return null;
    let canvas = old?.canvas;
    let c = old?.ctx;
    if (!canvas || !c || canvas.width < w || canvas.height < h) {
      canvas = createCanvas(Math.max(w, old?.canvas.width ?? 0), Math.max(h, old?.canvas.height ?? 0));
      c = context2d(canvas) ?? undefined;
      if (!c) return null;
    }
    const x = o.ox + x0 / o.scale;
    const y = o.oy + y0 / o.scale;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.clearRect(0, 0, canvas.width, canvas.height);
    renderFreeCanvas(c, doc, { ...o, ox: x, oy: y, vpW: canvas.width, vpH: canvas.height, region: undefined, only: new Set(elements.map((e) => e.id)), selectId: null, selectIds: [], alignGuides: null });
    this.sprite = { canvas, ctx: c, scale: o.scale, x, y, drawn: new Map(elements.map((e) => [e.id, e])), key };
    return this.sprite;
  }

  /** The tile at (i, j) with a canvas of its own to paint on (what it held before is left to be painted over). */
  private tileFor(layer: Layer, i: number, j: number): Tile & { surface: Surface } {
    const { tw, th } = layer.grid;
    const tile = layer.tiles.get(tileKey(i, j)) ?? blankTile();
    if (!tile.surface || tile.sheet) {
      this.leaveSheet(tile);
      tile.surface = this.newSurface(tw, th);
    }
    return tile as Tile & { surface: Surface };
  }

  private newSurface(tw: number, th: number): Surface {
    const spare = this.spareOf(tw, th);
    if (spare) return spare;
    const canvas = createCanvas(tw, th);
    const c = context2d(canvas);
    if (!c) throw new Error('无法创建画布');
    return { canvas, ctx: c };
  }

  private leaveSheet(tile: Tile): void {
    if (!tile.sheet) return;
    tile.sheet.tiles.delete(tile);
    tile.sheet = null;
    tile.surface = null;
    tile.sx = 0;
    tile.sy = 0;
  }

  /** A tile gone from its layer: its canvas is kept for another, its place in a sheet freed. */
  private release(tile: Tile): void {
    if (tile.sheet) this.leaveSheet(tile);
    else if (tile.surface && this.spare.length < 64) this.spare.push(tile.surface);
    tile.surface = null;
  }

  /** The tiles still in the sheet move to canvases of their own. */
  private emptySheet(sheet: Sheet): void {
    for (const tile of [...sheet.tiles]) this.detach(tile);
  }

  /** The tile's pixels copied out of its sheet into a canvas of its own (a dirty one's wrong pixels are not worth copying). */
  private detach(tile: Tile): void {
    const sheet = tile.sheet;
    if (!sheet) return;
    const { sx, sy, dirty } = tile;
    const { tw, th } = sheet;
    this.leaveSheet(tile);
    if (dirty) return;
    const own = this.newSurface(tw, th);
    own.ctx.setTransform(1, 0, 0, 1, 0, 0);
    own.ctx.globalAlpha = 1;
    own.ctx.clearRect(0, 0, tw, th);
    own.ctx.drawImage(sheet.canvas, sx, sy, tw, th, 0, 0, tw, th);
    tile.surface = own;
  }

  /**
   * Paints the tiles `must` names, and every other tile of the sheet they
   * span, in one pass over that sheet; the tiles then show their places in
   * it. Left to the tiles one by one when they fill less than half of it.
   */
  private paintSheet(layer: Layer, must: readonly [number, number][], doc: PaintState['doc'], base: Omit<RenderOptions, 'scale' | 'ox' | 'oy' | 'vpW' | 'vpH'>, exclude: ReadonlySet<string>): void {
    const i0 = Math.min(...must.map(([i]) => i));
    const i1 = Math.max(...must.map(([i]) => i));
    const j0 = Math.min(...must.map(([, j]) => j));
    const j1 = Math.max(...must.map(([, j]) => j));
    const count = (i1 - i0 + 1) * (j1 - j0 + 1);
    if (2 * must.length < count) return;
    const { tw, th, scale } = layer.grid;
    const w = (i1 - i0 + 1) * tw;
    const h = (j1 - j0 + 1) * th;
    const r = tileRect(i0, j0, layer.grid);
    let sheet = this.sheet;
    if (!sheet || sheet.canvas.width < w || sheet.canvas.height < h) {
      const canvas = createCanvas(Math.max(w, sheet?.canvas.width ?? 0), Math.max(h, sheet?.canvas.height ?? 0));
      const c = context2d(canvas);
      if (!c) return;
      sheet = { canvas, ctx: c, tw, th, tiles: new Set() };
    }
    // The tiles of the range take their pixels from this pass; those of an earlier one, elsewhere, keep theirs.
    for (const [i, j] of tilesOf({ i0, i1, j0, j1 })) {
      const tile = layer.tiles.get(tileKey(i, j));
      if (tile) this.release(tile);
    }
    if (this.sheet) this.emptySheet(this.sheet);
    this.sheet = sheet;
    sheet.tw = tw;
    sheet.th = th;
    const t0 = performance.now();
    renderFreeCanvas(sheet.ctx, doc, { ...base, scale, ox: r.x, oy: r.y, vpW: w, vpH: h, region: { x: r.x, y: r.y, w: w / scale, h: h / scale }, exclude });
    const t1 = performance.now();
    let cut = 0;
    for (const [i, j] of tilesOf({ i0, i1, j0, j1 })) {
      const k = tileKey(i, j);
      const tile = layer.tiles.get(k) ?? blankTile();
      tile.surface = sheet;
      tile.sheet = sheet;
      tile.sx = (i - i0) * tw;
      tile.sy = (j - j0) * th;
      tile.dirty = false;
      tile.stale = false;
      tile.damage = null;
      sheet.tiles.add(tile);
      layer.tiles.set(k, tile);
      cut += 1;
    }
    this.tileCost = 0.8 * this.tileCost + (0.2 * (performance.now() - t0)) / Math.max(1, cut);
    this.stats.tilesPainted += cut;
    this.stats.sheets += 1;
    this.stats.lastSheet = { drawMs: t1 - t0, cutMs: performance.now() - t1, tiles: cut };
  }

  /** The layer's tiles on the stage: in one copy when they lie side by side in one sheet, as after a full pass. */
  private blitTiles(ctx: Ctx2D, g: TileGrid, shown: readonly [number, number, Tile][], ox: number, oy: number): void {
    const place = (i: number, j: number) => {
      const r = tileRect(i, j, g);
      return { x: Math.round((r.x - ox) * g.scale), y: Math.round((r.y - oy) * g.scale) };
    };
    const [fi, fj, first] = shown[0] ?? [0, 0, null];
    if (!first) return;
    let i1 = fi;
    let j1 = fj;
    const together =
      first.sheet !== null &&
      shown.every(([i, j, t]) => {
        i1 = Math.max(i1, i);
        j1 = Math.max(j1, j);
        return t.sheet === first.sheet && t.sx - first.sx === (i - fi) * g.tw && t.sy - first.sy === (j - fj) * g.th;
      }) &&
      shown.length === (i1 - fi + 1) * (j1 - fj + 1);
    if (together) {
      const at = place(fi, fj);
      const w = (i1 - fi + 1) * g.tw;
      const h = (j1 - fj + 1) * g.th;
      ctx.drawImage(first.surface!.canvas, first.sx, first.sy, w, h, at.x, at.y, w, h);
      return;
    }
    for (const [i, j, tile] of shown) {
      const at = place(i, j);
      ctx.drawImage(tile.surface!.canvas, tile.sx, tile.sy, g.tw, g.th, at.x, at.y, g.tw, g.th);
    }
  }

  private paintTile(layer: Layer, i: number, j: number, doc: PaintState['doc'], base: Omit<RenderOptions, 'scale' | 'ox' | 'oy' | 'vpW' | 'vpH'>, exclude: ReadonlySet<string>): Tile {
    const k = tileKey(i, j);
    const { tw, th } = layer.grid;
    const tile = this.tileFor(layer, i, j);
    const r = tileRect(i, j, layer.grid);
    const t0 = performance.now();
    renderFreeCanvas(tile.surface.ctx, doc, { ...base, scale: layer.grid.scale, ox: r.x, oy: r.y, vpW: tw, vpH: th, region: r, exclude });
    this.tileCost = 0.8 * this.tileCost + 0.2 * (performance.now() - t0);
    tile.dirty = false;
    tile.stale = false;
    tile.damage = null;
    layer.tiles.set(k, tile);
    this.stats.tilesPainted += 1;
    return tile;
  }

  /**
   * Draws the tile's damaged areas again, clipped to them, in one pass over
   * what meets them (in the tile's place in its sheet, when it lives in one).
   */
  private repairTile(layer: Layer, i: number, j: number, tile: Tile, doc: PaintState['doc'], base: Omit<RenderOptions, 'scale' | 'ox' | 'oy' | 'vpW' | 'vpH'>, exclude: ReadonlySet<string>): void {
    const rects = tile.damage ?? [];
    tile.damage = null;
    const { tw, th, scale } = layer.grid;
    const r = tileRect(i, j, layer.grid);
    if (!tile.surface) return;
    const c = tile.surface.ctx;
    const { sx, sy } = tile;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.beginPath();
    let x0 = Infinity;
    let y0 = Infinity;
    let x1 = -Infinity;
    let y1 = -Infinity;
    for (const d of rects) {
      // Whole device pixels, so that every pixel inside is drawn afresh and none outside is touched.
      const a = Math.max(0, Math.floor((d.x - r.x) * scale));
      const b = Math.max(0, Math.floor((d.y - r.y) * scale));
      const e = Math.min(tw, Math.ceil((d.x + d.w - r.x) * scale));
      const f = Math.min(th, Math.ceil((d.y + d.h - r.y) * scale));
      if (e <= a || f <= b) continue;
      c.rect(sx + a, sy + b, e - a, f - b);
      c.clearRect(sx + a, sy + b, e - a, f - b);
      x0 = Math.min(x0, a);
      y0 = Math.min(y0, b);
      x1 = Math.max(x1, e);
      y1 = Math.max(y1, f);
    }
    if (x1 > x0 && y1 > y0) {
      c.clip();
      const region = { x: r.x + x0 / scale, y: r.y + y0 / scale, w: (x1 - x0) / scale, h: (y1 - y0) / scale };
      const { width, height } = tile.surface.canvas;
      // The clear inside is held to the clip: the sheet's other tiles keep their pixels.
      renderFreeCanvas(c, doc, { ...base, scale, ox: r.x - sx / scale, oy: r.y - sy / scale, vpW: width, vpH: height, region, exclude });
    }
    c.restore();
    this.stats.tilesRepaired += 1;
  }

  private blitLayer(ctx: Ctx2D, layer: Layer, visible: Rect, scale: number, ox: number, oy: number): void {
    const g = layer.grid;
    const k = scale / g.scale;
    for (const [i, j] of tilesOf(tilesShowing(visible, g))) {
      const tile = layer.tiles.get(tileKey(i, j));
      if (!tile?.surface || tile.dirty) continue;
      const r = tileRect(i, j, g);
      ctx.drawImage(tile.surface.canvas, tile.sx, tile.sy, g.tw, g.th, (r.x - ox) * scale, (r.y - oy) * scale, g.tw * k, g.th * k);
    }
  }

  private mark(rects: readonly Rect[]): void {
    if (rects.length === 0) return;
    // The last zoom's tiles only stand in while this one's are painted: they are painted anew or not at all.
    if (this.previous) {
      for (const k of tileKeysMeeting(rects, this.previous.grid)) {
        const tile = this.previous.tiles.get(k);
        if (tile) tile.dirty = true;
      }
    }
    const layer = this.layer;
    if (!layer) return;
    for (const rect of rects) {
      for (const [i, j] of tilesOf(tilesMeeting(rect, layer.grid))) {
        const tile = layer.tiles.get(tileKey(i, j));
        if (!tile || tile.dirty) continue;
        const damage = (tile.damage ??= []);
        damage.push(rect);
        if (damage.length > MAX_DAMAGE) {
          tile.dirty = true;
          tile.damage = null;
        }
      }
    }
  }

  private markStale(rects: readonly Rect[]): void {
    if (rects.length === 0 || !this.layer) return;
    for (const k of tileKeysMeeting(rects, this.layer.grid)) {
      const tile = this.layer.tiles.get(k);
      if (tile) tile.stale = true;
    }
  }

  private markAll(): void {
    for (const layer of [this.layer, this.previous]) {
      if (!layer) continue;
      for (const tile of layer.tiles.values()) {
        tile.dirty = true;
        tile.damage = null;
      }
    }
  }

  /** Tiles far outside the view go back to the spare pool. */
  private trim(layer: Layer, range: { i0: number; i1: number; j0: number; j1: number }): void {
    const visibleCount = (range.i1 - range.i0 + 1) * (range.j1 - range.j0 + 1);
    if (layer.tiles.size <= 3 * visibleCount) return;
    for (const [k, tile] of [...layer.tiles]) {
      const [i, j] = k.split(',').map(Number) as [number, number];
      if (i >= range.i0 - 1 && i <= range.i1 + 1 && j >= range.j0 - 1 && j <= range.j1 + 1) continue;
      layer.tiles.delete(k);
      this.release(tile);
    }
    this.spare.length = Math.min(this.spare.length, visibleCount);
  }

  /** A spare tile canvas of this size; spares of another size (a resized stage) are let go. */
  private spareOf(tw: number, th: number): Surface | undefined {
    for (let s = this.spare.pop(); s; s = this.spare.pop()) if (s.canvas.width === tw && s.canvas.height === th) return s;
    return undefined;
  }

  private recycle(layer: Layer): void {
    for (const tile of layer.tiles.values()) this.release(tile);
    layer.tiles.clear();
  }
}
