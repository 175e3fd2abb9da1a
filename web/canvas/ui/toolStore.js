// The tools' state outside React (selection beyond the single one, the
// gesture, hover, guides, text editing, hints): pointer moves change it each
// frame without a render; the DOM layers subscribe to it.
import { initialStage } from '../tools/state';
export class ToolStore {
    snap = { stage: initialStage(), hint: null, dropActive: false, size: { w: 1, h: 1 }, cursor: 'default' };
    listeners = new Set();
    hintSeq = 0;
    get = () => this.snap;
    get stage() {
        return this.snap.stage;
    }
    update = (patch) => {
        const next = { ...this.snap, ...patch };
        if (Object.keys(patch).every((k) => Object.is(this.snap[k], next[k])))
            return;
        this.snap = next;
        for (const listener of [...this.listeners])
            listener();
    };
    setStage = (stage) => this.update({ stage });
    showHint = (text) => this.update({ hint: { id: ++this.hintSeq, text } });
    subscribe = (listener) => {
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    };
}
