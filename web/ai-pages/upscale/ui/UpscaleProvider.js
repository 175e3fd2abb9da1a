import { jsx as _jsx } from "react/jsx-runtime";
// The upscale page's state that outlives the page component: per-image
// settings, what the preview shows, the mode and model, the finished result
// of the selected image and the progress of a run still under way. The page
// component may unmount mid-run (the user looks at another page); the run
// goes on and its result is shown on return.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
import { useSharedImageSelection } from '../../../library';
import { configOf, EMPTY_CONFIGS, selected, withFields, withoutCurrent } from '../configState';
export const IDLE_SINGLE = { running: false, progress: 0, tiles: null, remaining: null };
/** `previewUrl` while the page shows its result rather than the source. */
export const RESULT_PREVIEW = 'upscale-result:';
const UpscaleContext = createContext(null);
export function UpscaleProvider({ children }) {
    const { selectedImageId } = useSharedImageSelection();
    const [configs, setConfigs] = useState(EMPTY_CONFIGS);
    const [previewUrl, setPreviewUrl] = useState('');
    const [previewCached, setPreviewCached] = useState(false);
    const [ai, setAi] = useState(false);
    const [modelId, setModelId] = useState(null);
    const [single, setSingle] = useState(IDLE_SINGLE);
    const [batch, setBatch] = useState(null);
    const [relayBlocked, setRelayBlocked] = useState(false);
    const result = useRef(null);
    const busy = useRef({ single: false, batch: false });
    const runs = useRef(new AbortController());
    const signal = useCallback(() => runs.current.signal, []);
    const abortRuns = useCallback(() => {
        runs.current.abort();
        runs.current = new AbortController();
    }, []);
    // The app's end stops what still runs.
    useEffect(() => () => runs.current.abort(), []);
    const selectedRef = useRef(selectedImageId);
    selectedRef.current = selectedImageId;
    useEffect(() => {
        setConfigs((s) => selected(s, selectedImageId));
    }, [selectedImageId]);
    const setResult = useCallback((next) => {
        const old = result.current;
        result.current = next;
        if (old && old !== next)
            old.picture.release();
    }, []);
    const setConfigFields = useCallback((patch) => setConfigs((s) => withFields(s, selectedRef.current, patch)), []);
    const setConfigField = useCallback((key, value) => setConfigFields({ [key]: value }), [setConfigFields]);
    const resetCurrentConfig = useCallback(() => setConfigs((s) => withoutCurrent(s, selectedRef.current)), []);
    const resetUpscaleState = useCallback(() => {
        setConfigs(EMPTY_CONFIGS);
        setPreviewUrl('');
        setPreviewCached(false);
    }, []);
    const config = useMemo(() => configOf(configs, selectedImageId), [configs, selectedImageId]);
    const value = useMemo(() => ({
        config,
        setConfigField,
        setConfigFields,
        resetCurrentConfig,
        resetUpscaleState,
        previewUrl,
        setPreviewUrl,
        previewCached,
        setPreviewCached,
        ai,
        setAi,
        modelId,
        setModelId,
        result,
        setResult,
        single,
        setSingle,
        batch,
        setBatch,
        busy,
        signal,
        abortRuns,
        relayBlocked,
        setRelayBlocked,
    }), [signal, abortRuns, relayBlocked, config, setConfigField, setConfigFields, resetCurrentConfig, resetUpscaleState, previewUrl, previewCached, ai, modelId, setResult, single, batch]);
    return _jsx(UpscaleContext.Provider, { value: value, children: children });
}
export function useUpscaleContext() {
    const ctx = useContext(UpscaleContext);
    if (!ctx)
        throw new Error('useUpscaleContext must be used within UpscaleProvider');
    return ctx;
}
