// Pieces every page may use. This folder imports nothing but the framework.
export { isNativeShell } from './native';
export { confirmDialog, type ConfirmOptions } from './confirmDialog';
export { HintToast, clampToastCentre, type Hint, type HintToastProps } from './HintToast';
export { HelpTooltip, type HelpTooltipProps } from './HelpTooltip';
export { SegToggle, type SegOption, type SegToggleProps } from './SegToggle';
export { CanvasEmptyState, type CanvasEmptyStateProps } from './CanvasEmptyState';
export { DuplicateIcon } from './DuplicateIcon';
export { placePopover, tooltipCentre, usePopoverPlacement, type Placement } from './placement';
export { TypedField, type TypedFieldProps } from './TypedField';
export { parseTypedDate, parseTypedDateTime, parseTypedTime } from './typedDate';
export { BatchConfirmDialog, type BatchConfirmDialogProps } from './BatchConfirmDialog';
export { useWheelSlider, WHEEL_IDLE_MS } from './useWheelSlider';
export { useSpaceHeld, isTypingTarget } from './useSpaceHeld';
export { useFieldMemo } from './useFieldMemo';
export { processingDispatchers, useProcessingState, type ProcessingControls, type ProcessingState } from './useProcessingState';
export { initialProcessing, isProcessingAction, reduceProcessing, type ProcessingAction, type ProcessingRecord } from './processingRecord';
export { classifyCopyPasteShortcut, shortcutInfoFromEvent, type ShortcutKeyInfo, type CopyPasteShortcut } from './shortcuts';
export {
  EMPTY_BATCH_STATS,
  type AiRemovePageHandle,
  type AnnotationPageHandle,
  type BatchPageHandle,
  type BatchProgress,
  type BatchResult,
  type BatchStats,
  type CollageDownloadResult,
  type CollagePageHandle,
  type EditorPageHandle,
  type ExifPageHandle,
  type FreeCanvasPageHandle,
  type OcrPageHandle,
  type PageHandle,
  type PageHandleMap,
  type RunnerHandle,
  type UpscalePageHandle,
  type WritingPageHandle,
} from './pageTypes';
export * as storage from './storage';
export { defineRecord, resetKeys, type StoredRecord, type RecordSpec } from './storage';
