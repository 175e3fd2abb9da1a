// What the preview needs of an editing page that draws its own effect over
// the photo (the adjustment page): the page hands it in, so the preview
// imports no page's engine.
import type { ReactNode } from 'react';

export interface PreviewSize {
  width: number;
  height: number;
}

/** Where the effect's picture sits in the box the preview shows. */
export interface EffectGeometry {
  picture: PreviewSize;
  total: PreviewSize;
  offset: { x: number; y: number };
}

export interface EffectOverlayProps<C, G extends EffectGeometry = EffectGeometry> {
  config: C;
  geometry: G;
  zoom: number;
  source: PreviewSize;
  perspectiveMode: boolean;
  spaceHeld: boolean;
  onConfigChange: (changes: Record<string, unknown>) => void;
}

export interface PreviewEffect<C = unknown, G extends EffectGeometry = EffectGeometry> {
  /** Draws the effect on the reduced copy of the photo. */
  render(base: ImageBitmap, config: C, perspectiveMode: boolean): Promise<HTMLCanvasElement | OffscreenCanvas>;
  /** The crop frame is being set: the whole photo shows under it and nothing is compared. */
  cropAdjusting(config: C): boolean;
  /** The effect's turn in degrees: a new turn drops the shown effect at once. */
  rotation(config: C): number;
  geometry(config: C, sourceWidth: number, sourceHeight: number): G;
  /** What is drawn over the picture (crop frame, border, corners): an element, so its hooks stay its own. */
  overlays(props: EffectOverlayProps<C, G>): ReactNode;
}
