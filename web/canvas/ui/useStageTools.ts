// The seam between the stage and the tools. The stage draws whatever this
// hook's source says (view, draw state, overlays) and lays its layers over
// the canvas; the tools (gestures, keys, toolbar, panels, minimap) fill it.
import type { HTMLAttributes, ReactNode, RefObject } from 'react';
import type { StageSource } from '../stage/StagePainter';
import type { ViewStore } from '../stage/viewStore';
import type { FreeCanvasStore } from '../store';
import type { FreeCanvasStageHandle } from './FreeCanvasStage';

export interface StageToolsArgs {
  store: FreeCanvasStore;
  view: ViewStore;
  stage: RefObject<FreeCanvasStageHandle | null>;
}

export interface StageTools {
  source: StageSource;
  canvasProps?: HTMLAttributes<HTMLCanvasElement>;
  /** The toolbar across the top of the page. */
  toolbar?: ReactNode;
  /** DOM laid over the stage (text editor, inspector, minimap, zoom bar, hints). */
  layers?: ReactNode;
  onStageResize?: (width: number, height: number) => void;
}

export { useStageToolsImpl as useStageTools } from './useStageToolsImpl';
