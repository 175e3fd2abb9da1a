// Turns the stage's pointer, wheel and key input into the tools' reducers and
// their effects on the store, the view and the tools' own state. Pointer
// moves are coalesced per animation frame: move, snap, commit and draw happen
// once per frame for the latest point.
import { isTypingTarget } from '../../common/useSpaceHeld';
import { applyOp, findElement, makeElementId, topmostTextAt, type CanvasSettings, type Point } from './stageDeps';
import type { FreeCanvasStore } from '../store';
import { frameProbe } from '../stage/frameProbe';
import type { ViewStore } from '../stage/viewStore';
import { abandonGesture, dragMove } from '../tools/drag';
import { hoverAt, stageCursor, withHover } from '../tools/hover';
import { editKey, toolKey } from '../tools/keys';
import { decidePress, type PointerInput } from '../tools/press';
import { dragRelease } from '../tools/release';
import type { StageContext, StageEffect, StageState } from '../tools/state';
import { cancelEditing, commitEditing, doubleClick } from '../tools/textEdit';
import { autoFit, wheelZoom } from '../tools/view';
import type { ToolStore } from './toolStore';

const EDITABLE_TAGS = new Set(['INPUT', 'TEXTAREA', 'SELECT']);
const inEditable = (t: EventTarget | null) => t instanceof HTMLElement && (t.isContentEditable || EDITABLE_TAGS.has(t.tagName));

export interface StageInputDeps {
  store: FreeCanvasStore;
  view: ViewStore;
  tools: ToolStore;
  canvas: () => HTMLCanvasElement | null;
  requestDraw: () => void;
  spaceHeld: () => boolean;
}

export function settingsSetter(store: FreeCanvasStore): (patch: Partial<CanvasSettings>) => void {
  return (patch) => {
    if (patch.tool !== undefined) store.setTool(patch.tool);
    if (patch.annotationKind !== undefined) store.setAnnotationKind(patch.annotationKind);
    if (patch.shapeKind !== undefined) store.setShapeKind(patch.shapeKind);
    if (patch.labelFollowCurve !== undefined) store.setLabelFollowCurve(patch.labelFollowCurve);
    if (patch.smartConnect !== undefined) store.setSmartConnect(patch.smartConnect);
    if (patch.alignEnabled !== undefined) store.setAlignEnabled(patch.alignEnabled);
    if (patch.showGrid !== undefined) store.setShowGrid(patch.showGrid);
    if (patch.snapToGrid !== undefined) store.setSnapToGrid(patch.snapToGrid);
    if (patch.gridSize !== undefined) store.setGridSize(patch.gridSize);
  };
}

export class StageInput {
  private pending: { input: PointerInput } | null = null;
  private raf = 0;
  private readonly setSettings: (patch: Partial<CanvasSettings>) => void;

  constructor(private readonly d: StageInputDeps) {
    this.setSettings = settingsSetter(d.store);
  }

  context(): StageContext {
    const { store, view, tools } = this.d;
    return {
      doc: store.doc,
      settings: store.getSnapshot(),
      stage: { ...tools.stage, view: view.get() },
      measure: store.text.measure,
      newId: makeElementId,
    };
  }

  /** Commits the effect's edits as one step, then the selection, the view and the tools' state. */
  apply = (e: StageEffect): void => {
    const { store, view, tools } = this.d;
    if (e.ops.length > 0) {
      const env = { measure: store.text.measure };
      store.history.commit((doc) => e.ops.reduce((d, op) => applyOp(d, op, env), doc));
    }
    if (e.selectedId !== undefined) store.setSelectedId(e.selectedId);
    view.set(e.stage.view);
    tools.setStage(e.stage);
    if (e.hint) tools.showHint(e.hint);
    this.refreshCursor();
    this.d.requestDraw();
  };

  setStage(patch: Partial<StageState>): void {
    this.apply({ stage: { ...this.context().stage, ...patch }, ops: [] });
  }

  private point(clientX: number, clientY: number): { p: Point; screen: Point } {
    const canvas = this.d.canvas();
    const r = canvas?.getBoundingClientRect();
    const screen = { x: clientX - (r?.left ?? 0), y: clientY - (r?.top ?? 0) };
    const v = this.d.view.get();
    return { screen, p: { x: v.ox + screen.x / v.zoom, y: v.oy + screen.y / v.zoom } };
  }

  private input(e: { clientX: number; clientY: number; shiftKey: boolean; button: number }): PointerInput {
    return { ...this.point(e.clientX, e.clientY), shift: e.shiftKey, button: e.button, spaceHeld: this.d.spaceHeld() };
  }

  refreshCursor(): void {
    const { tools, store } = this.d;
    const snap = store.getSnapshot();
    const sel = snap.selectedId ? findElement(store.doc, snap.selectedId) : undefined;
    const cursor = stageCursor({
      stage: tools.stage,
      selectedDimension: snap.tool === 'select' && sel?.kind === 'dimension',
      spaceHeld: this.d.spaceHeld(),
      connectTool: snap.tool === 'connect',
    });
    const canvas = this.d.canvas();
    if (canvas && canvas.style.cursor !== cursor) canvas.style.cursor = cursor;
  }

  pointerDown = (e: React.PointerEvent<HTMLCanvasElement>): void => {
    if (e.button !== 0) return;
    this.flush();
    const out = decidePress(this.context(), this.input(e));
    this.apply(out);
    if (out.capture) {
      try {
        e.currentTarget.setPointerCapture(e.pointerId);
      } catch {
        // A synthetic or finished pointer cannot be captured; the window listeners still end the gesture.
      }
    }
  };

  pointerMove = (e: React.PointerEvent<HTMLCanvasElement>): void => {
    this.pending = { input: this.input(e) };
    if (this.raf === 0) this.raf = requestAnimationFrame(this.frame);
  };

  private frame = (): void => {
    this.raf = 0;
    const t = performance.now();
    this.flush();
    // After the renders the store's change scheduled (React runs them in a microtask queued before this one).
    if (frameProbe.on) queueMicrotask(() => frameProbe.inputMs.push(performance.now() - t));
  };

  /** Runs the latest pending move now (a frame, or a release that must see it first). */
  flush(): void {
    if (this.raf !== 0) {
      cancelAnimationFrame(this.raf);
      this.raf = 0;
    }
    const pending = this.pending;
    this.pending = null;
    if (!pending) return;
    const ctx = this.context();
    if (ctx.stage.gesture) {
      this.apply(dragMove(ctx, pending.input));
      return;
    }
    const next = withHover(ctx.stage, hoverAt(ctx, pending.input.p));
    if (next !== ctx.stage) {
      this.d.tools.setStage(next);
      this.refreshCursor();
      this.d.requestDraw();
    }
  }

  pointerUp = (e: React.PointerEvent<HTMLCanvasElement>): void => {
    this.flush();
    if (!this.d.tools.stage.gesture) return;
    this.apply(dragRelease(this.context(), this.input(e)));
  };

  /** A mouse-up outside the stage or a lost focus: the gesture ends without its release effects. */
  abandon = (): void => {
    this.pending = null;
    const stage = this.d.tools.stage;
    if (!stage.gesture && !stage.preview) return;
    this.d.tools.setStage(abandonGesture(stage));
    this.refreshCursor();
    this.d.requestDraw();
  };

  doubleClick = (e: React.MouseEvent<HTMLCanvasElement>): void => {
    const ctx = this.context();
    if (ctx.stage.editing) return;
    const { p } = this.point(e.clientX, e.clientY);
    const out = doubleClick(ctx, p, topmostTextAt(ctx.doc, p, ctx.measure));
    if (out) this.apply(out);
  };

  wheel = (e: WheelEvent): void => {
    e.preventDefault();
    const { screen } = this.point(e.clientX, e.clientY);
    const ctx = this.context();
    this.apply({ stage: wheelZoom(ctx.stage, screen, e.deltaY), ops: [] });
  };

  keyDown = (e: KeyboardEvent): void => {
    const info = { key: e.key, ctrl: e.ctrlKey, meta: e.metaKey, alt: e.altKey, shift: e.shiftKey };
    const ctx = this.context();
    if (!isTypingTarget(e.target) && !ctx.stage.editing) {
      const t = toolKey(ctx, info);
      if (t?.kind === 'tool') {
        e.preventDefault();
        this.setSettings(t.settings);
        if (t.effect) this.apply(t.effect);
        this.refreshCursor();
        this.d.requestDraw();
        return;
      }
    }
    if (inEditable(e.target) || ctx.stage.editing) return;
    const r = editKey(this.context(), info);
    if (!r) return;
    e.preventDefault();
    if (r.kind === 'undo') {
      if (this.d.store.getSnapshot().canUndo) this.d.store.undo();
    } else if (r.kind === 'redo') {
      if (this.d.store.getSnapshot().canRedo) this.d.store.redo();
    } else if (r.kind === 'edit') this.apply(r.effect);
  };

  // Text editing ---------------------------------------------------------------------

  editValue = (value: string): void => {
    const editing = this.d.tools.stage.editing;
    if (editing) this.d.tools.setStage({ ...this.d.tools.stage, editing: { ...editing, value } });
  };

  endEditing = (cancel: boolean): void => {
    const ctx = this.context();
    const editing = ctx.stage.editing;
    if (!editing) return;
    const ops = cancel ? cancelEditing(ctx.doc, editing) : commitEditing(ctx.doc, editing);
    this.apply({ stage: { ...ctx.stage, editing: null }, ops });
  };

  /** After undo, redo and clearing: every selection, the editing and the gesture end. */
  docReplaced = (): void => {
    const ctx = this.context();
    this.pending = null;
    this.d.tools.setStage({ ...abandonGesture(ctx.stage), multi: [], connectorId: null, mark: null, editing: null });
    this.refreshCursor();
    this.d.requestDraw();
  };

  /** The board's element count changed: the view fits the first elements once. */
  elementsChanged = (): void => {
    const size = this.d.tools.get().size;
    // Until the stage has its size a fit would zoom to nothing; the resize calls again.
    if (size.w <= 1 || size.h <= 1) return;
    const ctx = this.context();
    const next = autoFit(ctx.stage, ctx.doc.elements, size, ctx.measure);
    if (next !== ctx.stage) {
      this.d.view.set(next.view);
      this.d.tools.setStage(next);
    }
  };

  dispose(): void {
    if (this.raf !== 0) cancelAnimationFrame(this.raf);
    this.raf = 0;
    this.pending = null;
  }
}
