// The adjustment page's state as pure transitions: the page's image records,
// its own selection, the one configuration the three panels edit, the
// corner-framing mode and the processing record. The provider keeps it in one
// reducer; every change is a named action.
import { initialProcessing, isProcessingAction, reduceProcessing, type ProcessingAction, type ProcessingRecord } from '../../common';
import type { SharedImage } from '../../library';
import { defaultModifierConfig, type ImageModifierConfig, type PerspectiveCorners, type PerspectiveStyle } from '../engine/config';
import { followSelectedSize, resetPanelConfig, type ModifierPanel } from './effectiveConfig';
import type { FileNameMode, ProcessingOptions } from './outside';
import { rebuildImages, type ModifierImage } from './pageImages';
import { PERSPECTIVE_OFF, enterPerspective, exitPerspective, type PerspectiveState } from './perspectiveMode';

export type ModifierProcessing = ProcessingRecord<ProcessingOptions, FileNameMode>;

export interface ModifierPageState {
  images: ModifierImage[];
  /** The page's selection, shown while the library has none of its own. */
  ownSelection: string | null;
  config: ImageModifierConfig;
  perspective: PerspectiveState;
  processing: ModifierProcessing;
}

export type ModifierAction =
  /** The library's list changed: records with an unchanged object URL keep their loaded pictures. */
  | { type: 'syncImages'; shared: readonly SharedImage[] }
  | { type: 'updateImage'; id: string; patch: Partial<ModifierImage> }
  | { type: 'selectImage'; id: string | null }
  /** Merges a change; a key given as undefined is removed. */
  | { type: 'changeConfig'; change: Partial<ImageModifierConfig> }
  /** The shown panel's export record names the format the effect is encoded in. */
  | { type: 'applyExportFormat'; format: ImageModifierConfig['format']; quality: ImageModifierConfig['quality'] }
  /** A newly selected picture of this size: the output size follows it. */
  | { type: 'followSize'; width: number; height: number }
  | { type: 'resetPanel'; panel: ModifierPanel }
  /** Into the framing mode; "取消" puts back the configuration before entering. */
  | { type: 'enterPerspective'; style: PerspectiveStyle }
  | { type: 'exitPerspective'; how: 'confirm' | 'cancel' }
  /** The framing mode ends where it is: its panel was left. */
  | { type: 'leavePerspective' }
  /** The detection found corners: rectify with them, and "取消" comes back to them. */
  | { type: 'cornersDetected'; corners: PerspectiveCorners }
  /** The shell's reset: selection, configuration, framing and processing back to the start. */
  | { type: 'resetPage' }
  | ProcessingAction<ProcessingOptions, FileNameMode>;

export const defaultModifierProcessingOptions: Readonly<ProcessingOptions> = Object.freeze({ quality: 1, format: 'png', autoFormat: false });

export const initialModifierProcessing = (): ModifierProcessing => initialProcessing<ProcessingOptions, FileNameMode>({ ...defaultModifierProcessingOptions }, 'suffix');

export function initialModifierState(): ModifierPageState {
  return { images: [], ownSelection: null, config: defaultModifierConfig(), perspective: PERSPECTIVE_OFF, processing: initialModifierProcessing() };
}

function mergeConfig(config: ImageModifierConfig, change: Partial<ImageModifierConfig>): ImageModifierConfig {
  const out = { ...config, ...change } as ImageModifierConfig & Record<string, unknown>;
  for (const [k, v] of Object.entries(change)) if (v === undefined) delete out[k];
  return out;
}

function withConfig(state: ModifierPageState, config: ImageModifierConfig): ModifierPageState {
  return config === state.config ? state : { ...state, config };
}

export function reduceModifierPage(state: ModifierPageState, action: ModifierAction): ModifierPageState {
  if (isProcessingAction(action)) {
    const processing = reduceProcessing(state.processing, action);
    return processing === state.processing ? state : { ...state, processing };
  }
  switch (action.type) {
    case 'syncImages':
      return { ...state, images: rebuildImages(state.images, action.shared) };
    case 'updateImage':
      return { ...state, images: state.images.map((i) => (i.id === action.id ? { ...i, ...action.patch } : i)) };
    case 'selectImage':
      return action.id === state.ownSelection ? state : { ...state, ownSelection: action.id };
    case 'changeConfig':
      return withConfig(state, mergeConfig(state.config, action.change));
    case 'applyExportFormat': {
      const { config } = state;
      return config.format === action.format && config.quality === action.quality ? state : withConfig(state, { ...config, format: action.format, quality: action.quality });
    }
    case 'followSize':
      return withConfig(state, followSelectedSize(state.config, action.width, action.height));
    case 'resetPanel':
      return withConfig(state, resetPanelConfig(state.config, action.panel));
    case 'enterPerspective': {
      const next = enterPerspective(state.config, action.style);
      return { ...state, config: next.config, perspective: next.state };
    }
    case 'exitPerspective': {
      const config = exitPerspective(state.config, state.perspective, action.how);
      return config === state.config && state.perspective === PERSPECTIVE_OFF ? state : { ...state, config, perspective: PERSPECTIVE_OFF };
    }
    case 'leavePerspective':
      return state.perspective.on ? { ...state, perspective: PERSPECTIVE_OFF } : state;
    case 'cornersDetected': {
      const config: ImageModifierConfig = { ...state.config, perspectiveCorners: action.corners, perspectiveStyle: 'rectify' };
      return { ...state, config, perspective: { on: true, saved: config } };
    }
    case 'resetPage':
      return { ...state, ownSelection: null, config: defaultModifierConfig(), perspective: PERSPECTIVE_OFF, processing: initialModifierProcessing() };
  }
}
