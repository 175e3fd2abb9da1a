// The stage's view (pan and zoom) outside React: gestures change it each
// frame without a render; the zoom bar and the minimap subscribe to it.
import type { View } from '../model/geometry';

export const INITIAL_VIEW: View = Object.freeze({ ox: -400, oy: -300, zoom: 1 });

export class ViewStore {
  private view: View = INITIAL_VIEW;
  private readonly listeners = new Set<() => void>();

  get = (): View => this.view;

  set = (next: View): void => {
    if (next.ox === this.view.ox && next.oy === this.view.oy && next.zoom === this.view.zoom) return;
    if (![next.ox, next.oy, next.zoom].every(Number.isFinite) || next.zoom <= 0) return;
    this.view = next;
    for (const listener of [...this.listeners]) listener();
  };

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}
