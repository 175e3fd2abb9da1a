import { applyOp, type CanvasOp, type OpEnv } from './ops';
import { emptyDoc, type FreeCanvasDoc } from './records';

export const BURST_MS = 600;
export const HISTORY_LIMIT = 50;

export interface HistoryState {
  past: readonly FreeCanvasDoc[];
  present: FreeCanvasDoc;
  future: readonly FreeCanvasDoc[];
}

export interface HistoryOptions {
  now?: () => number;
  logError?: (message: string, error: unknown) => void;
  env?: OpEnv;
}

/**
 * The board's undo history with the page's selection, kept outside React so
 * the stage and the panels can subscribe to it. Commits within 600 ms of a
 * burst's first commit fold into one undo step.
 */
export class History {
  private state: HistoryState = { past: [], present: emptyDoc(), future: [] };
  private burstStart: number | null = null;
  private selected: string | null = null;
  private readonly replacedListeners = new Set<() => void>();
  private readonly changeListeners = new Set<() => void>();
  private readonly now: () => number;
  private readonly logError: (message: string, error: unknown) => void;
  private readonly env: OpEnv | undefined;

  constructor(options: HistoryOptions = {}) {
    this.now = options.now ?? Date.now;
    this.logError = options.logError ?? ((message, error) => console.error(message, error));
    this.env = options.env;
  }

  get snapshot(): HistoryState {
    return this.state;
  }

  get doc(): FreeCanvasDoc {
    return this.state.present;
  }

  get selectedId(): string | null {
    return this.selected;
  }

  get canUndo(): boolean {
    return this.state.past.length > 0;
  }

  get canRedo(): boolean {
    return this.state.future.length > 0;
  }

  /** For `useSyncExternalStore`: called after every change of the history or the selection. */
  subscribe = (listener: () => void): (() => void) => {
    this.changeListeners.add(listener);
    return () => this.changeListeners.delete(listener);
  };

  onDocReplaced(listener: () => void): () => void {
    this.replacedListeners.add(listener);
    return () => this.replacedListeners.delete(listener);
  }

  setSelectedId(id: string | null): void {
    if (id === this.selected) return;
    this.selected = id;
    this.emitChange();
  }

  /** Returns whether the document changed. */
  commit(edit: (doc: FreeCanvasDoc) => FreeCanvasDoc): boolean {
    const { past, present } = this.state;
    const next = edit(present);
    if (next === present) return false;
    const t = this.now();
    if (this.burstStart === null || t - this.burstStart > BURST_MS) {
      this.burstStart = t;
      this.state = { past: [...past.slice(past.length >= HISTORY_LIMIT ? past.length - HISTORY_LIMIT + 1 : 0), present], present: next, future: [] };
    } else {
      this.state = { past, present: next, future: [] };
    }
    // A selection cannot outlive its element (deletion and the library clean-up).
    if (this.selected !== null && !next.elements.some((e) => e.id === this.selected)) this.selected = null;
    this.emitChange();
    return true;
  }

  apply(op: CanvasOp): boolean {
    return this.commit((doc) => applyOp(doc, op, this.env));
  }

  undo(): void {
    const { past, present, future } = this.state;
    const prev = past[past.length - 1];
    if (!prev) return;
    this.state = { past: past.slice(0, -1), present: prev, future: [...future, present] };
    this.afterReplace();
  }

  redo(): void {
    const { past, present, future } = this.state;
    const next = future[future.length - 1];
    if (!next) return;
    const kept = past.length >= HISTORY_LIMIT ? past.slice(past.length - HISTORY_LIMIT + 1) : past;
    this.state = { past: [...kept, present], present: next, future: future.slice(0, -1) };
    this.afterReplace();
  }

  /** Empties the board as an ordinary undo step. */
  clearCanvas(): void {
    this.apply({ type: 'clear' });
    this.selected = null;
    this.runReplaced();
    this.emitChange();
  }

  private afterReplace(): void {
    this.burstStart = null;
    this.selected = null;
    this.runReplaced();
    this.emitChange();
  }

  private runReplaced(): void {
    for (const listener of [...this.replacedListeners]) {
      try {
        listener();
      } catch (error) {
        this.logError('[FreeCanvas] 文档替换回调出错:', error);
      }
    }
  }

  private emitChange(): void {
    for (const listener of [...this.changeListeners]) {
      try {
        listener();
      } catch (error) {
        this.logError('[FreeCanvas] 订阅回调出错:', error);
      }
    }
  }
}
