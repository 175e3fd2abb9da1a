// The annotation page's components, as the shell mounts them.
export { AnnotationProvider, useAnnotationContext, useOptionalAnnotationContext, type AnnotationContextValue } from './AnnotationProvider';
export { AnnotationContainer, type AnnotationContainerProps } from './AnnotationContainer';
export { AnnotationCanvas } from './AnnotationCanvas';
export { AnnotationToolbar, type AnnotationTool } from './AnnotationToolbar';
export { AnnotationLayerPanel } from './AnnotationLayerPanel';
export { BadgeSizeControl } from './BadgeSizeControl';
export { AnnotationListPreview } from './AnnotationListPreview';
export { LeaderLinesOverlay } from './LeaderLinesOverlay';
