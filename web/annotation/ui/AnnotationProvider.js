import { jsx as _jsx } from "react/jsx-runtime";
// The annotation page's state, kept above the page switch: marks per image
// live for the interface's life; the leader configuration is stored.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { addMark, clearMarks, displayOf, initialAnnotationState, makeAnnotationId, marksOf, removeMark, restoreDefaults as restoreDefaultsOf, setDisplay as setDisplayOf, setListWidth as setListWidthOf, updateMark, updateMarks as updateMarksOf, } from '../marks';
import { leaderConfigRecord, readLeaderConfig, } from '../records';
const AnnotationContext = createContext(null);
export function useAnnotationContext() {
    const value = useContext(AnnotationContext);
    if (!value)
        throw new Error('useAnnotationContext 必须在 AnnotationProvider 内使用');
    return value;
}
export function useOptionalAnnotationContext() {
    return useContext(AnnotationContext);
}
export function AnnotationProvider({ children }) {
    const [state, setState] = useState(() => initialAnnotationState(leaderConfigRecord.load()));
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
    const apply = useCallback((f) => {
        setState((s) => {
            const next = f(s);
            stateRef.current = next;
            return next;
        });
    }, []);
    const actions = useMemo(() => {
        const idNow = () => currentRef.current?.id ?? null;
        return {
            addAnnotation: (mark) => apply((s) => addMark(s, idNow(), mark, makeAnnotationId())),
            addAnnotationsTo: (imageId, marks) => apply((s) => ({ ...marks.reduce((t, m) => addMark(t, imageId, m, makeAnnotationId()), s), selectedId: null })),
            updateAnnotation: (id, changes) => apply((s) => updateMark(s, idNow(), id, changes)),
            updateAnnotations: (change) => apply((s) => updateMarksOf(s, idNow(), change)),
            removeAnnotation: (id) => apply((s) => removeMark(s, idNow(), id)),
            selectAnnotation: (id) => apply((s) => (s.selectedId === id ? s : { ...s, selectedId: id })),
            setDisplay: (change) => apply((s) => setDisplayOf(s, idNow(), change)),
            setListWidth: (px) => apply((s) => setListWidthOf(s, idNow(), px)),
            setLastStyle: (changes) => apply((s) => ({ ...s, lastStyle: { ...s.lastStyle, ...changes } })),
            setLeaderConfig: (changes) => apply((s) => {
                // Typed values are kept as typed (a field may be mid-edit); the stored copy is read back held to its ranges.
                const leaderConfig = { ...s.leaderConfig, ...changes };
                leaderConfigRecord.save(readLeaderConfig(leaderConfig));
                return { ...s, leaderConfig };
            }),
            clearCurrent: () => apply((s) => clearMarks(s, idNow())),
            restoreDefaults: () => apply((s) => {
                const next = restoreDefaultsOf(s, idNow());
                leaderConfigRecord.save(next.leaderConfig);
                return next;
            }),
            snapshot: () => stateRef.current,
            currentNow: () => currentRef.current,
        };
    }, [apply]);
    const longSide = currentImage ? Math.max(currentImage.width, currentImage.height) : null;
    const value = useMemo(() => ({
        currentImageId,
        currentImage,
        annotations: marksOf(state, currentImageId),
        allAnnotations: state.marks,
        selectedAnnotationId: state.selectedId,
        display: displayOf(state, currentImageId, longSide),
        lastStyle: state.lastStyle,
        leaderConfig: state.leaderConfig,
        ...actions,
    }), [state, currentImageId, currentImage, longSide, actions]);
    return _jsx(AnnotationContext.Provider, { value: value, children: children });
}
