// Where the stage's frames go, for the benchmark's probe: the painter's time
// per frame, the input's time per pointer frame, and React renders of the
// page's components. Off unless the probe turns it on, so the page keeps no
// growing lists.
export interface FrameProbe {
  on: boolean;
  painterMs: number[];
  inputMs: number[];
  renders: Record<string, number>;
}

export const frameProbe: FrameProbe = { on: false, painterMs: [], inputMs: [], renders: {} };

export function resetFrameProbe(on: boolean): void {
  frameProbe.on = on;
  frameProbe.painterMs = [];
  frameProbe.inputMs = [];
  frameProbe.renders = {};
}

export function noteRender(component: string): void {
  if (frameProbe.on) frameProbe.renders[component] = (frameProbe.renders[component] ?? 0) + 1;
}
