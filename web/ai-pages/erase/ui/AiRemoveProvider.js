import { jsx as _jsx } from "react/jsx-runtime";
// The AI erase page's state that outlives the page: per-image settings and
// the selected image's result, which the sidebar reads and which is shown
// again when the user comes back to the page.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
import { useSharedImageSelection } from '../../../library';
import { defaultAiRemoveConfig } from '../model';
const NOT_READY = { relay: false, stash: false };
const AiRemoveContext = createContext(null);
export function AiRemoveProvider({ children }) {
    const { selectedImageId } = useSharedImageSelection();
    const [allConfigs, setAllConfigs] = useState({});
    const [resultCanvas, setResultCanvas] = useState(null);
    const [hasMask, setHasMask] = useState(false);
    const [processing, setProcessing] = useState(false);
    const [runnerReady, setReady] = useState(NOT_READY);
    const setRunnerReady = useCallback((next) => setReady((prev) => (prev.relay === next.relay && prev.stash === next.stash ? prev : next)), []);
    // A result belongs to the image it was made from.
    const shownFor = useRef(selectedImageId);
    useEffect(() => {
        if (shownFor.current === selectedImageId)
            return;
        shownFor.current = selectedImageId;
        setResultCanvas(null);
    }, [selectedImageId]);
    const config = useMemo(() => ({ ...defaultAiRemoveConfig, ...(selectedImageId ? allConfigs[selectedImageId] : undefined) }), [allConfigs, selectedImageId]);
    const setConfigField = useCallback((key, value) => {
        if (!selectedImageId)
            return;
        setAllConfigs((all) => ({ ...all, [selectedImageId]: { ...defaultAiRemoveConfig, ...all[selectedImageId], [key]: value } }));
    }, [selectedImageId]);
    const resetCurrentConfig = useCallback(() => {
        if (!selectedImageId)
            return;
        setAllConfigs((all) => {
            if (!(selectedImageId in all))
                return all;
            const next = { ...all };
            delete next[selectedImageId];
            return next;
        });
    }, [selectedImageId]);
    const resetAiRemoveState = useCallback(() => {
        setAllConfigs({});
        setResultCanvas(null);
    }, []);
    const value = useMemo(() => ({ config, setConfigField, resetCurrentConfig, resetAiRemoveState, resultCanvas, setResultCanvas, hasMask, setHasMask, processing, setProcessing, runnerReady, setRunnerReady }), [config, setConfigField, resetCurrentConfig, resetAiRemoveState, resultCanvas, hasMask, processing, runnerReady, setRunnerReady]);
    return _jsx(AiRemoveContext.Provider, { value: value, children: children });
}
export function useAiRemoveContext() {
    const ctx = useContext(AiRemoveContext);
    if (!ctx)
        throw new Error('useAiRemoveContext must be used within AiRemoveProvider');
    return ctx;
}
