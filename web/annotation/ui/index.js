// The annotation page's components, as the shell mounts them.
export { AnnotationProvider, useAnnotationContext, useOptionalAnnotationContext } from './AnnotationProvider';
export { AnnotationContainer } from './AnnotationContainer';
export { AnnotationCanvas } from './AnnotationCanvas';
export { AnnotationToolbar } from './AnnotationToolbar';
export { AnnotationLayerPanel } from './AnnotationLayerPanel';
export { BadgeSizeControl } from './BadgeSizeControl';
export { AnnotationListPreview } from './AnnotationListPreview';
export { LeaderLinesOverlay } from './LeaderLinesOverlay';
