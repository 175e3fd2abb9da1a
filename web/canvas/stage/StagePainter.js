// Draws the stage once per animation frame, and only when something changed.
// The board is cached as tiles at the current zoom: an edit repaints the
// tiles under what it changed; during a gesture what moves (with its
// connectors) is drawn each frame over the cached rest; a pan moves tiles;
// a zoom shows the tiles it has scaled at once and repaints the visible
// ones within a time budget per frame. Selection, guides and the tools'
// overlays are drawn over everything each frame.
import { createCanvas, context2d } from '../../imaging/canvas';
import { repaintRects, withTouchingConnectors, pictureRects } from '../render/invalidation';
import { drawSelectionLayer, renderFreeCanvas } from '../render/renderFreeCanvas';
import { tileKey, tileKeysMeeting, tileRect, tilesOf, tilesShowing, viewGrid } from '../render/tiles';
/** Milliseconds of tile painting per frame while a zoom or a pan catches up. */
const ZOOM_BUDGET_MS = 8;
/** The view counts as moving this long after its last change: no optional painting meanwhile. */
const SETTLE_MS = 150;
const EMPTY = new Set();
export class StagePainter {
    canvas;
    store;
    source;
    pictures;
    layer = null;
    previous = null;
    painted = null;
    paintedKey = '';
    pendingRects = [];
    staleRects = [];
    tileCost = 10;
    layerComplete = false;
    lastViewKey = '';
    viewChangedAt = 0;
    raf = 0;
    width = 0;
    height = 0;
    dpr = 1;
    disposed = false;
    spare = [];
    unsubscribe;
    stats = { frames: 0, tilesPainted: 0, lastFrameMs: 0 };
    constructor(canvas, store, source, pictures) {
        this.canvas = canvas;
        this.store = store;
        this.source = source;
        this.pictures = pictures;
        this.unsubscribe = store.subscribe(() => this.requestDraw());
    }
    resize(width, height, dpr) {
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
    pictureLoaded(src) {
        if (this.painted)
            this.staleRects.push(...pictureRects(this.painted.doc, src, this.store.text));
        this.requestDraw();
    }
    requestDraw = () => {
        if (this.raf !== 0 || this.disposed)
            return;
        this.raf = requestAnimationFrame((t) => {
            this.raf = 0;
            this.frame(t);
        });
    };
    /** Draws now (tests and benchmarks); `full` forgets every tile first. */
    drawNow(full = false) {
        if (full)
            this.forgetTiles();
        this.frame(performance.now(), Infinity);
    }
    forgetTiles() {
        for (const layer of [this.layer, this.previous])
            if (layer)
                this.recycle(layer);
        this.layer = null;
        this.previous = null;
        this.painted = null;
    }
    dispose() {
        this.disposed = true;
        if (this.raf !== 0)
            cancelAnimationFrame(this.raf);
        this.unsubscribe();
        this.forgetTiles();
    }
    frame(time, budget = ZOOM_BUDGET_MS) {
        const started = performance.now();
        const ctx = this.canvas.getContext('2d');
        if (!ctx || this.width === 0 || this.height === 0)
            return;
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
        const base = {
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
        const next = { doc, exclude };
        if (!this.painted || key !== this.paintedKey) {
            this.markAll();
        }
        else {
            const rects = repaintRects(this.painted, next, { text, live: snap.smartConnect, followCurve: snap.labelFollowCurve });
            if (rects === 'all')
                this.markAll();
            else
                this.mark([...rects, ...this.pendingRects]);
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
                if (this.previous)
                    this.recycle(this.previous);
                this.previous = this.layer.tiles.size > 0 ? this.layer : null;
            }
            else if (this.layer)
                this.recycle(this.layer);
            // Anchored at this view and split to fit it: the first show paints the view and nothing beyond.
            this.layer = { grid: viewGrid(scale, ox, oy, this.canvas.width, this.canvas.height), tiles: new Map() };
            this.layerComplete = false;
        }
        const layer = this.layer;
        const visible = { x: ox, y: oy, w: this.canvas.width / scale, h: this.canvas.height / scale };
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
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
        let pending = false;
        const fallback = this.previous;
        if (fallback)
            this.blitLayer(ctx, fallback, visible, scale, ox, oy);
        for (const [i, j] of tilesOf(range)) {
            let tile = layer.tiles.get(tileKey(i, j));
            // An edit, or a tile nothing stands in for (no zoom's tiles under it), is painted at once;
            // the rest waits for room in the budget.
            if (tile?.dirty || (!tile && !fallback))
                tile = this.paintTile(layer, i, j, doc, base, exclude);
            else if (!tile || tile.stale) {
                if (mayPaint()) {
                    tile = this.paintTile(layer, i, j, doc, base, exclude);
                    paintedOptional = true;
                }
                else
                    pending = true;
            }
            if (tile) {
                const r = tileRect(i, j, layer.grid);
                ctx.drawImage(tile.canvas, Math.round((r.x - ox) * scale), Math.round((r.y - oy) * scale));
            }
        }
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
                if (tile && !tile.dirty && !tile.stale)
                    continue;
                if (!mayPaint()) {
                    pending = true;
                    break;
                }
                this.paintTile(layer, i, j, doc, base, exclude);
                paintedOptional = true;
            }
        }
        if (pending && !settled) {
            // Come back once the view rests.
            setTimeout(this.requestDraw, SETTLE_MS);
        }
        this.trim(layer, range);
        const frameOpts = { ...base, scale, ox, oy, vpW: this.canvas.width, vpH: this.canvas.height, region: visible };
        const live = new Set([...moving]);
        if (live.size > 0)
            renderFreeCanvas(ctx, doc, { ...frameOpts, only: live });
        drawSelectionLayer(ctx, doc, { ...frameOpts, selectId: draw.selectId !== undefined ? draw.selectId : snap.selectedId, selectIds: draw.selectIds, alignGuides: draw.alignGuides });
        if (this.source.drawOverlay) {
            ctx.save();
            ctx.setTransform(scale, 0, 0, scale, -ox * scale, -oy * scale);
            try {
                this.source.drawOverlay(ctx, { view: { ox, oy, zoom: view.zoom }, dpr: this.dpr, width: this.width, height: this.height, time });
            }
            finally {
                ctx.restore();
            }
        }
        this.stats.frames += 1;
        this.stats.lastFrameMs = performance.now() - started;
        if ((pending && settled) || this.source.isAnimating?.())
            this.requestDraw();
    }
    paintTile(layer, i, j, doc, base, exclude) {
        const k = tileKey(i, j);
        const { tw, th } = layer.grid;
        let tile = layer.tiles.get(k) ?? this.spareOf(tw, th);
        if (!tile) {
            const canvas = createCanvas(tw, th);
            const c = context2d(canvas);
            if (!c)
                throw new Error('无法创建画布');
            tile = { canvas, ctx: c, dirty: true, stale: false };
        }
        const r = tileRect(i, j, layer.grid);
        const t0 = performance.now();
        renderFreeCanvas(tile.ctx, doc, { ...base, scale: layer.grid.scale, ox: r.x, oy: r.y, vpW: tw, vpH: th, region: r, exclude });
        this.tileCost = 0.8 * this.tileCost + 0.2 * (performance.now() - t0);
        tile.dirty = false;
        tile.stale = false;
        layer.tiles.set(k, tile);
        this.stats.tilesPainted += 1;
        return tile;
    }
    blitLayer(ctx, layer, visible, scale, ox, oy) {
        const g = layer.grid;
        const k = scale / g.scale;
        for (const [i, j] of tilesOf(tilesShowing(visible, g))) {
            const tile = layer.tiles.get(tileKey(i, j));
            if (!tile || tile.dirty)
                continue;
            const r = tileRect(i, j, g);
            ctx.drawImage(tile.canvas, (r.x - ox) * scale, (r.y - oy) * scale, g.tw * k, g.th * k);
        }
    }
    mark(rects) {
        if (rects.length === 0)
            return;
        for (const layer of [this.layer, this.previous]) {
            if (!layer)
                continue;
            for (const k of tileKeysMeeting(rects, layer.grid)) {
                const tile = layer.tiles.get(k);
                if (tile)
                    tile.dirty = true;
            }
        }
    }
    markStale(rects) {
        if (rects.length === 0 || !this.layer)
            return;
        for (const k of tileKeysMeeting(rects, this.layer.grid)) {
            const tile = this.layer.tiles.get(k);
            if (tile)
                tile.stale = true;
        }
    }
    markAll() {
        for (const layer of [this.layer, this.previous])
            if (layer)
                for (const tile of layer.tiles.values())
                    tile.dirty = true;
    }
    /** Tiles far outside the view go back to the spare pool. */
    trim(layer, range) {
        const visibleCount = (range.i1 - range.i0 + 1) * (range.j1 - range.j0 + 1);
        if (layer.tiles.size <= 3 * visibleCount)
            return;
        for (const [k, tile] of [...layer.tiles]) {
            const [i, j] = k.split(',').map(Number);
            if (i >= range.i0 - 1 && i <= range.i1 + 1 && j >= range.j0 - 1 && j <= range.j1 + 1)
                continue;
            layer.tiles.delete(k);
            this.spare.push(tile);
        }
        this.spare.length = Math.min(this.spare.length, visibleCount);
    }
    /** A spare tile of this size; spares of another size (a resized stage) are let go. */
    spareOf(tw, th) {
        for (let tile = this.spare.pop(); tile; tile = this.spare.pop())
            if (tile.canvas.width === tw && tile.canvas.height === th)
                return tile;
        return undefined;
    }
    recycle(layer) {
        for (const tile of layer.tiles.values())
            if (this.spare.length < 64)
                this.spare.push(tile);
        layer.tiles.clear();
    }
}
