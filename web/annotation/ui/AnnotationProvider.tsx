// The annotation page's state, kept above the page switch: marks per image
// live for the interface's life; the leader configuration is stored.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useCurrentLibraryImages, useSharedImageSelection, type SharedImage } from '../../library';
import {
  addMark,
  clearMarks,
  displayOf,
  initialAnnotationState,
  makeAnnotationId,
  marksOf,
  removeMark,
  restoreDefaults as restoreDefaultsOf,
  setDisplay as setDisplayOf,
  setListWidth as setListWidthOf,
  updateMark,
  updateMarks as updateMarksOf,
  type AnnotationState,
} from '../marks';
import {
  leaderConfigRecord,
  readLeaderConfig,
  type AnnotationDisplay,
  type AnnotationLastStyle,
  type ImageAnnotation,
  type LeaderConfig,
  type NewAnnotation,
} from '../records';

export interface AnnotationContextValue {
  currentImageId: string | null;
  currentImage: SharedImage | null;
  annotations: readonly ImageAnnotation[];
  allAnnotations: Readonly<Record<string, readonly ImageAnnotation[]>>;
  selectedAnnotationId: string | null;
  display: AnnotationDisplay;
  lastStyle: AnnotationLastStyle;
  leaderConfig: LeaderConfig;
  addAnnotation(mark: NewAnnotation): void;
  /** Marks onto any image of the library at once (automation: benches annotate many photos). */
  addAnnotationsTo(imageId: string, marks: readonly NewAnnotation[]): void;
  updateAnnotation(id: string, changes: Partial<ImageAnnotation>): void;
  /** Changes many marks of the current image in one step. */
  updateAnnotations(change: (m: ImageAnnotation) => Partial<ImageAnnotation> | null): void;
  removeAnnotation(id: string): void;
  selectAnnotation(id: string | null): void;
  setDisplay(change: Partial<AnnotationDisplay>): void;
  setListWidth(px: number | null): void;
  setLastStyle(changes: Partial<AnnotationLastStyle>): void;
  setLeaderConfig(changes: Partial<LeaderConfig>): void;
  clearCurrent(): void;
  restoreDefaults(): void;
  /** The whole state now (for exports that run after renders). */
  snapshot(): AnnotationState;
  /** The current image now. */
  currentNow(): SharedImage | null;
}

const AnnotationContext = createContext<AnnotationContextValue | null>(null);

export function useAnnotationContext(): AnnotationContextValue {
  const value = useContext(AnnotationContext);
  if (!value) throw new Error('useAnnotationContext 必须在 AnnotationProvider 内使用');
  return value;
}

export function useOptionalAnnotationContext(): AnnotationContextValue | null {
  return useContext(AnnotationContext);
}

export function AnnotationProvider({ children }: { children: ReactNode }) {
  const [state, setState] = useState<AnnotationState>(() => initialAnnotationState(leaderConfigRecord.load()));
  const stateRef = useRef(state);
  stateRef.current = state;
  const images = useCurrentLibraryImages();
  const { selectedImageId } = useSharedImageSelection();
  const currentImage = images.find((i) => i.id === selectedImageId) ?? images[0] ?? null;
  const currentImageId = currentImage?.id ?? null;
  const currentRef = useRef(currentImage);
  currentRef.current = currentImage;

  // The selection belongs to the image it was made on.
  useEffect(() => {
    setState((s) => (s.selectedId === null ? s : { ...s, selectedId: null }));
  }, [currentImageId]);

  const apply = useCallback((f: (s: AnnotationState) => AnnotationState) => {
    setState((s) => {
      const next = f(s);
      stateRef.current = next;
      return next;
    });
  }, []);

  const actions = useMemo(() => {
    const idNow = () => currentRef.current?.id ?? null;
    return {
      addAnnotation: (mark: NewAnnotation) => apply((s) => addMark(s, idNow(), mark, makeAnnotationId())),
      addAnnotationsTo: (imageId: string, marks: readonly NewAnnotation[]) =>
        apply((s) => ({ ...marks.reduce((t, m) => addMark(t, imageId, m, makeAnnotationId()), s), selectedId: null })),
      updateAnnotation: (id: string, changes: Partial<ImageAnnotation>) => apply((s) => updateMark(s, idNow(), id, changes)),
      updateAnnotations: (change: (m: ImageAnnotation) => Partial<ImageAnnotation> | null) => apply((s) => updateMarksOf(s, idNow(), change)),
      removeAnnotation: (id: string) => apply((s) => removeMark(s, idNow(), id)),
      selectAnnotation: (id: string | null) => apply((s) => (s.selectedId === id ? s : { ...s, selectedId: id })),
      setDisplay: (change: Partial<AnnotationDisplay>) => apply((s) => setDisplayOf(s, idNow(), change)),
      setListWidth: (px: number | null) => apply((s) => setListWidthOf(s, idNow(), px)),
      setLastStyle: (changes: Partial<AnnotationLastStyle>) => apply((s) => ({ ...s, lastStyle: { ...s.lastStyle, ...changes } })),
      setLeaderConfig: (changes: Partial<LeaderConfig>) =>
        apply((s) => {
          // Typed values are kept as typed (a field may be mid-edit); the stored copy is read back held to its ranges.
          const leaderConfig = { ...s.leaderConfig, ...changes };
          leaderConfigRecord.save(readLeaderConfig(leaderConfig));
          return { ...s, leaderConfig };
        }),
      clearCurrent: () => apply((s) => clearMarks(s, idNow())),
      restoreDefaults: () =>
        apply((s) => {
          const next = restoreDefaultsOf(s, idNow());
          leaderConfigRecord.save(next.leaderConfig);
          return next;
        }),
      snapshot: () => stateRef.current,
      currentNow: () => currentRef.current,
    };
  }, [apply]);

  const longSide = currentImage ? Math.max(currentImage.width, currentImage.height) : null;
  const value = useMemo<AnnotationContextValue>(
    () => ({
      currentImageId,
      currentImage,
      annotations: marksOf(state, currentImageId),
      allAnnotations: state.marks,
      selectedAnnotationId: state.selectedId,
      display: displayOf(state, currentImageId, longSide),
      lastStyle: state.lastStyle,
      leaderConfig: state.leaderConfig,
      ...actions,
    }),
    [state, currentImageId, currentImage, longSide, actions],
  );
  return <AnnotationContext.Provider value={value}>{children}</AnnotationContext.Provider>;
}
