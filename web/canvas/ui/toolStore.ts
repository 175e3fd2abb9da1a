// The tools' state outside React (selection beyond the single one, the
// gesture, hover, guides, text editing, hints): pointer moves change it each
// frame without a render; the DOM layers subscribe to it.
import { initialStage, type StageState } from '../tools/state';

export interface StageHint {
  id: number;
  text: string;
}

export interface ToolSnapshot {
  stage: StageState;
  hint: StageHint | null;
  dropActive: boolean;
  size: { w: number; h: number };
  cursor: string;
}

export class ToolStore {
  private snap: ToolSnapshot = { stage: initialStage(), hint: null, dropActive: false, size: { w: 1, h: 1 }, cursor: 'default' };
  private readonly listeners = new Set<() => void>();
  private hintSeq = 0;

  get = (): ToolSnapshot => this.snap;

  get stage(): StageState {
    return this.snap.stage;
  }

  update = (patch: Partial<ToolSnapshot>): void => {
    const next = { ...this.snap, ...patch };
    if ((Object.keys(patch) as (keyof ToolSnapshot)[]).every((k) => Object.is(this.snap[k], next[k]))) return;
    this.snap = next;
    for (const listener of [...this.listeners]) listener();
  };

  setStage = (stage: StageState): void => this.update({ stage });

  showHint = (text: string): void => this.update({ hint: { id: ++this.hintSeq, text } });

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}
