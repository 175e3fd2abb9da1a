import { applyOp } from './ops';
import { emptyDoc } from './records';
export const BURST_MS = 600;
export const HISTORY_LIMIT = 50;
/**
 * The board's undo history with the page's selection, kept outside React so
 * the stage and the panels can subscribe to it. Commits within 600 ms of a
 * burst's first commit fold into one undo step.
 */
export class History {
    state = { past: [], present: emptyDoc(), future: [] };
    burstStart = null;
    selected = null;
    replacedListeners = new Set();
    changeListeners = new Set();
    now;
    logError;
    env;
    constructor(options = {}) {
        this.now = options.now ?? Date.now;
        this.logError = options.logError ?? ((message, error) => console.error(message, error));
        this.env = options.env;
    }
    get snapshot() {
        return this.state;
    }
    get doc() {
        return this.state.present;
    }
    get selectedId() {
        return this.selected;
    }
    get canUndo() {
        return this.state.past.length > 0;
    }
    get canRedo() {
        return this.state.future.length > 0;
    }
    /** For `useSyncExternalStore`: called after every change of the history or the selection. */
    subscribe = (listener) => {
        this.changeListeners.add(listener);
        return () => this.changeListeners.delete(listener);
    };
    onDocReplaced(listener) {
        this.replacedListeners.add(listener);
        return () => this.replacedListeners.delete(listener);
    }
    setSelectedId(id) {
        if (id === this.selected)
            return;
        this.selected = id;
        this.emitChange();
    }
    /** Returns whether the document changed. */
    commit(edit) {
        const { past, present } = this.state;
        const next = edit(present);
        if (next === present)
            return false;
        const t = this.now();
        if (this.burstStart === null || t - this.burstStart > BURST_MS) {
            this.burstStart = t;
            this.state = { past: [...past.slice(past.length >= HISTORY_LIMIT ? past.length - HISTORY_LIMIT + 1 : 0), present], present: next, future: [] };
        }
        else {
            this.state = { past, present: next, future: [] };
        }
        // A selection cannot outlive its element (deletion and the library clean-up).
        if (this.selected !== null && !next.elements.some((e) => e.id === this.selected))
            this.selected = null;
        this.emitChange();
        return true;
    }
    apply(op) {
        return this.commit((doc) => applyOp(doc, op, this.env));
    }
    undo() {
        const { past, present, future } = this.state;
        const prev = past[past.length - 1];
        if (!prev)
            return;
        this.state = { past: past.slice(0, -1), present: prev, future: [...future, present] };
        this.afterReplace();
    }
    redo() {
        const { past, present, future } = this.state;
        const next = future[future.length - 1];
        if (!next)
            return;
        const kept = past.length >= HISTORY_LIMIT ? past.slice(past.length - HISTORY_LIMIT + 1) : past;
        this.state = { past: [...kept, present], present: next, future: future.slice(0, -1) };
        this.afterReplace();
    }
    /** Empties the board as an ordinary undo step. */
    clearCanvas() {
        this.apply({ type: 'clear' });
        this.selected = null;
        this.runReplaced();
        this.emitChange();
    }
    afterReplace() {
        this.burstStart = null;
        this.selected = null;
        this.runReplaced();
        this.emitChange();
    }
    runReplaced() {
        for (const listener of [...this.replacedListeners]) {
            try {
                listener();
            }
            catch (error) {
                this.logError('[FreeCanvas] 文档替换回调出错:', error);
            }
        }
    }
    emitChange() {
        for (const listener of [...this.changeListeners]) {
            try {
                listener();
            }
            catch (error) {
                this.logError('[FreeCanvas] 订阅回调出错:', error);
            }
        }
    }
}
