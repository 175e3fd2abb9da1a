// Measurements the benchmark takes inside the page (under automation only):
// the stage's redraws against a reference that issues the same draw calls
// from a recording, with no app logic, and the pointer-free frame loops.
import { hitTestElement } from '../model/connectors';
import { screenToBoard, type Rect } from '../model/geometry';
import { renderFreeCanvas, type RenderOptions } from '../render/renderFreeCanvas';
import { recordDrawCalls, replayDrawCalls, type DrawCall } from '../render/drawCalls';
import type { PictureCache } from '../render/pictureCache';
import type { FreeCanvasStore } from '../store';
import { frameProbe, resetFrameProbe } from './frameProbe';
import type { StagePainter } from './StagePainter';
import type { ViewStore } from './viewStore';

const ms = (fn: () => void) => {
  const t = performance.now();
  fn();
  return performance.now() - t;
};

/** Animation-frame gaps (ms) while `step` runs once per frame for `frames` frames. */
function frameGaps(frames: number, step: (i: number) => void): Promise<number[]> {
  return new Promise((resolve) => {
    const gaps: number[] = [];
    let last = 0;
    let i = 0;
    const tick = (t: number) => {
      if (last) gaps.push(t - last);
      last = t;
      if (i >= frames) {
        resolve(gaps);
        return;
      }
      step(i++);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

/**
 * The platform's floor: a canvas of the stage's size and place, laid over
 * it, that on pointer and wheel input only draws one cached copy of the
 * stage (moved with a pressed pointer, scaled by the wheel), once per
 * animation frame. Under the same input it is the cheapest frame this web
 * view presents at that size; what the stage takes beyond it is the page's.
 */
function startFloor(stage: HTMLCanvasElement, moveByCss: boolean): { stop: () => void; animate: (on: boolean) => void } {
  const r = stage.getBoundingClientRect();
  const floor = document.createElement('canvas');
  floor.width = stage.width;
  floor.height = stage.height;
  Object.assign(floor.style, { position: 'fixed', left: `${r.left}px`, top: `${r.top}px`, width: `${r.width}px`, height: `${r.height}px`, zIndex: '2147483647' });
  const ctx = floor.getContext('2d');
  const picture = document.createElement('canvas');
  picture.width = stage.width;
  picture.height = stage.height;
  picture.getContext('2d')?.drawImage(stage, 0, 0);
  const k = stage.width / Math.max(1, r.width);
  let dx = 0;
  let dy = 0;
  let zoom = 1;
  let press: { x: number; y: number } | null = null;
  let raf = 0;
  let animating = false;
  const draw = () => {
    raf = 0;
    if (animating) {
      dx = (dx + 1) % 64;
      want();
    }
    if (moveByCss) {
      // The drawing stays; the web view only moves the canvas's layer.
      floor.style.transform = `translate(${Math.round(dx)}px, ${Math.round(dy)}px) scale(${zoom})`;
      return;
    }
    if (!ctx) return;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, floor.width, floor.height);
    ctx.setTransform(zoom, 0, 0, zoom, Math.round(dx * k), Math.round(dy * k));
    ctx.drawImage(picture, 0, 0);
  };
  const want = () => {
    if (raf === 0) raf = requestAnimationFrame(draw);
  };
  floor.addEventListener('pointerdown', (e) => {
    press = { x: e.clientX - dx, y: e.clientY - dy };
    floor.setPointerCapture(e.pointerId);
  });
  floor.addEventListener('pointermove', (e) => {
    if (press) {
      dx = e.clientX - press.x;
      dy = e.clientY - press.y;
    }
    want();
  });
  floor.addEventListener('pointerup', () => {
    press = null;
  });
  floor.addEventListener(
    'wheel',
    (e) => {
      e.preventDefault();
      zoom *= e.deltaY < 0 ? 1.1 : 1 / 1.1;
      want();
    },
    { passive: false },
  );
  document.body.appendChild(floor);
  if (moveByCss) {
    floor.style.willChange = 'transform';
    ctx?.drawImage(picture, 0, 0);
  }
  draw();
  return {
    stop: () => {
      animating = false;
      if (raf !== 0) cancelAnimationFrame(raf);
      floor.remove();
    },
    animate: (on: boolean) => {
      animating = on;
      want();
    },
  };
}

const stat = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))] ?? 0;
  return { n: s.length, median: at(0.5), p95: at(0.95), max: s[s.length - 1] ?? 0, sum: s.reduce((a, b) => a + b, 0) };
};

export function stageBench(store: FreeCanvasStore, painter: () => StagePainter | null, view: ViewStore, pictures: PictureCache, canvas: () => HTMLCanvasElement | null) {
  /** One pass over the whole view with the stage's settings, scale and whole-pixel offset. */
  const onePass = (c: HTMLCanvasElement): RenderOptions => {
    const v = view.get();
    const s = store.getSnapshot();
    const scale = v.zoom * (c.width / c.getBoundingClientRect().width);
    const ox = Math.round(v.ox * scale) / scale;
    const oy = Math.round(v.oy * scale) / scale;
    return {
      scale,
      ox,
      oy,
      vpW: c.width,
      vpH: c.height,
      imgCache: pictures,
      text: store.text,
      uiDiv: v.zoom,
      labelFollowCurve: s.labelFollowCurve,
      smartConnect: s.smartConnect,
      showGrid: s.showGrid,
      gridSize: s.gridSize,
      region: { x: ox, y: oy, w: c.width / scale, h: c.height / scale },
    };
  };
  let floor: ReturnType<typeof startFloor> | null = null;
  return {
    /** Every visible tile drawn anew. */
    fullRedraw: () => ms(() => painter()?.drawNow(true)),
    /**
     * The app's logic of one pass alone: the same pass over the view on a
     * context whose every method does nothing (culling, layout and curve
     * look-ups, the calls' arguments), in ms.
     */
    logicOnly: () => {
      const c = canvas();
      const o = c && onePass(c);
      if (!o) return NaN;
      const nothing: Record<string, unknown> = {};
      for (const key of Object.getOwnPropertyNames(CanvasRenderingContext2D.prototype)) {
        const d = Object.getOwnPropertyDescriptor(CanvasRenderingContext2D.prototype, key);
        if (typeof d?.value === 'function') nothing[key] = () => undefined;
      }
      return ms(() => renderFreeCanvas(nothing as unknown as CanvasRenderingContext2D, store.getSnapshot().doc, o));
    },
    /** The same board drawn in one pass from recorded calls (recorded outside the timing), as the stage draws it. */
    referenceRedraw: () => {
      const c = canvas();
      const ctx = c?.getContext('2d');
      const o = c && onePass(c);
      if (!c || !ctx || !o) return NaN;
      const calls: DrawCall[] = [];
      renderFreeCanvas(recordDrawCalls(ctx, calls), store.getSnapshot().doc, o);
      return ms(() => replayDrawCalls(ctx, calls));
    },
    /**
     * The stage's pixels against the board drawn in one pass on a canvas of
     * the stage's size: how many differ at all, by how many levels at most
     * (colour weighted by alpha, as composited), and how many by more than 24
     * levels. Antialiasing of a path crossing a tile's edge varies by a few
     * levels with the canvas it is drawn on; missing or stale ink differs by far more.
     * Meant with nothing selected and no gesture (the stage draws those over
     * the board), or within a board rectangle `within` clear of them.
     */
    onePassDiff: (within?: Rect) => {
      const c = canvas();
      const o = c && onePass(c);
      const shown = c?.getContext('2d');
      if (!c || !o || !shown) return null;
      const ref = document.createElement('canvas');
      ref.width = c.width;
      ref.height = c.height;
      const rctx = ref.getContext('2d');
      if (!rctx) return null;
      renderFreeCanvas(rctx, store.getSnapshot().doc, o);
      // The device pixels of `within`, else the whole canvas.
      const x0 = within ? Math.max(0, Math.ceil((within.x - o.ox) * o.scale)) : 0;
      const y0 = within ? Math.max(0, Math.ceil((within.y - o.oy) * o.scale)) : 0;
      const x1 = within ? Math.min(c.width, Math.floor((within.x + within.w - o.ox) * o.scale)) : c.width;
      const y1 = within ? Math.min(c.height, Math.floor((within.y + within.h - o.oy) * o.scale)) : c.height;
      if (x1 <= x0 || y1 <= y0) return null;
      const a = shown.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      const b = rctx.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      let pixels = 0;
      let worst = 0;
      let over = 0;
      for (let i = 0; i < a.length; i += 4) {
        const aa = a[i + 3]! / 255;
        const ba = b[i + 3]! / 255;
        const d = Math.max(Math.abs(a[i]! * aa - b[i]! * ba), Math.abs(a[i + 1]! * aa - b[i + 1]! * ba), Math.abs(a[i + 2]! * aa - b[i + 2]! * ba), Math.abs(a[i + 3]! - b[i + 3]!));
        if (d > 0) pixels += 1;
        if (d > 24) over += 1;
        worst = Math.max(worst, d);
      }
      return { pixels, worst: Math.round(worst), over };
    },
    /** An edit of one element and the redraw it causes. */
    editRedraw: (id: string, dx: number) => {
      const el = store.doc.elements.find((e) => e.id === id);
      if (!el) return NaN;
      const commit = ms(() => store.updateElement(id, { x: el.x + dx }));
      return { commit, draw: ms(() => painter()?.drawNow()) };
    },
    undoRedraw: () => ({ undo: ms(() => store.undo()), draw: ms(() => painter()?.drawNow()) }),
    redoRedraw: () => ({ redo: ms(() => store.redo()), draw: ms(() => painter()?.drawNow()) }),
    /** A press's hit test: every element, topmost first, in its own frame. */
    hitTest: (px: number, py: number) => {
      const p = screenToBoard(view.get(), px, py);
      const doc = store.doc;
      const order = [...doc.elements].sort((a, b) => b.z - a.z);
      let hit: string | null = null;
      const t = ms(() => {
        hit = order.find((el) => hitTestElement(p, el, store.text.measure))?.id ?? null;
      });
      return { ms: t, hit };
    },
    pan: (frames: number, dx: number) => {
      const start = view.get();
      return frameGaps(frames, (i) => view.set({ ...start, ox: start.ox + dx * (i + 1) }));
    },
    zoom: (frames: number, factor: number) => {
      const start = view.get();
      return frameGaps(frames, (i) => view.set({ ...start, zoom: start.zoom * factor ** (i + 1) }));
    },
    /** Frame gaps while `run` goes (an export). */
    gapsDuring: async (run: () => Promise<unknown>) => {
      let done = false;
      const longest = new Promise<number>((resolve) => {
        let last = performance.now();
        let worst = 0;
        const tick = (t: number) => {
          worst = Math.max(worst, t - last);
          last = t;
          if (done) resolve(worst);
          else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
      const t = performance.now();
      await run();
      const seconds = (performance.now() - t) / 1000;
      done = true;
      return { seconds, longestGapMs: await longest };
    },
    pictureBytes: () => pictures.bytes,
    /** Starts counting the page's work per frame (painter, input, React renders). */
    probeStart: () => resetFrameProbe(true),
    /** What was counted since `probeStart`, and stops counting. */
    probeStop: () => {
      const out = { painter: stat(frameProbe.painterMs), input: stat(frameProbe.inputMs), renders: { ...frameProbe.renders } };
      resetFrameProbe(false);
      return out;
    },
    /** Lays the floor over the stage; returns false when there is no stage. */
    floorStart: (moveByCss = false) => {
      const c = canvas();
      if (!c) return false;
      floor?.stop();
      floor = startFloor(c, moveByCss);
      return true;
    },
    /** The floor drawn on every frame (moving by a pixel), with no input. */
    floorAnimate: (on: boolean) => floor?.animate(on),
    floorStop: () => {
      floor?.stop();
      floor = null;
    },
    /**
     * What the history holds beyond the present document: every record, list and
     * document of the past and future that the present does not share, with a
     * record counted as its JSON text in UTF-16 (an estimate, pictures left out).
     */
    historyBytes: () => {
      const st = store.history.snapshot;
      const p = st.present;
      const seen = new Set<object>([p, p.elements, p.connectors, p.hubs, p.groups, ...p.elements, ...p.connectors, ...p.hubs, ...p.groups]);
      let bytes = 0;
      for (const doc of [...st.past, ...st.future]) {
        if (!seen.has(doc)) {
          seen.add(doc);
          bytes += 64;
        }
        for (const list of [doc.elements, doc.connectors, doc.hubs, doc.groups] as readonly object[][]) {
          if (seen.has(list)) continue;
          seen.add(list);
          bytes += 16 + 8 * list.length;
          for (const rec of list) {
            if (seen.has(rec)) continue;
            seen.add(rec);
            bytes += 2 * JSON.stringify(rec).length;
          }
        }
      }
      return { states: st.past.length + st.future.length, bytes };
    },
    stats: () => painter()?.stats,
  };
}
