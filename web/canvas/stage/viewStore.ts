// The stage's view (pan and zoom) outside React: gestures change it each
// frame without a render; the zoom bar and the minimap subscribe to it.
import { Store } from '../../common/store';
import type { View } from '../model/geometry';

export const INITIAL_VIEW: View = Object.freeze({ ox: -400, oy: -300, zoom: 1 });

const sameView = (a: View, b: View) => a.ox === b.ox && a.oy === b.oy && a.zoom === b.zoom;
const usable = (v: View) => [v.ox, v.oy, v.zoom].every(Number.isFinite) && v.zoom > 0;

export class ViewStore extends Store<View> {
  constructor() {
    super(INITIAL_VIEW, sameView, usable);
  }
}
