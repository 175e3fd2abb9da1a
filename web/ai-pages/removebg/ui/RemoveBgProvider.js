import { jsx as _jsx } from "react/jsx-runtime";
// The background-removal page's state that outlives the page: the cut-out
// (held by the pixel worker with its source and matte), the state it is
// shown in, and the trim switch the sidebar's export reads.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
import { defineRecord } from '../../../common/storage';
import { useSharedImageSelection } from '../../../library';
import { pixelsCanvas } from '../../shared/engines';
import { DEFAULT_SLIDERS, TRIM_KEY } from '../model';
/** "1" or "0"; anything else reads as off. The reset leaves it alone. */
const trimText = defineRecord({
    key: TRIM_KEY,
    format: 'text',
    validate: (raw) => (raw === '1' || raw === '0' ? raw : null),
    defaults: () => '0',
});
export const trimRecord = {
    load: () => trimText.load() === '1',
    save: (on) => trimText.save(on ? '1' : '0'),
};
export const DEFAULT_CUTOUT_STATE = { params: { ...DEFAULT_SLIDERS }, polygons: [], lassoFeather: 1 };
const RemoveBgContext = createContext(null);
export function RemoveBgProvider({ children }) {
    const { selectedImageId } = useSharedImageSelection();
    const [cutout, setCutoutValue] = useState(null);
    const [cutoutState, setCutoutState] = useState(DEFAULT_CUTOUT_STATE);
    const heldRef = useRef(null);
    const stateRef = useRef(cutoutState);
    stateRef.current = cutoutState;
    const setCutout = useCallback((next) => {
        if (heldRef.current && heldRef.current !== next)
            heldRef.current.release();
        heldRef.current = next;
        setCutoutValue(next);
    }, []);
    const takeResult = useCallback(async () => {
        const held = heldRef.current;
        if (!held)
            return null;
        return pixelsCanvas(await held.take(stateRef.current));
    }, []);
    const [resultUrl, setUrlState] = useState(null);
    const [trimTransparent, setTrimState] = useState(() => trimRecord.load());
    const urlRef = useRef(null);
    const setResultUrl = useCallback((url) => {
        const old = urlRef.current;
        if (old && old !== url)
            URL.revokeObjectURL(old);
        urlRef.current = url;
        setUrlState(url);
    }, []);
    const setTrimTransparent = useCallback((on) => {
        setTrimState(on);
        trimRecord.save(on);
    }, []);
    const shownFor = useRef(selectedImageId);
    useEffect(() => {
        if (shownFor.current === selectedImageId)
            return;
        shownFor.current = selectedImageId;
        setCutout(null);
        setResultUrl(null);
    }, [selectedImageId, setResultUrl, setCutout]);
    useEffect(() => () => {
        if (urlRef.current)
            URL.revokeObjectURL(urlRef.current);
        heldRef.current?.release();
        heldRef.current = null;
    }, []);
    const value = useMemo(() => ({ cutout, setCutout, cutoutState, setCutoutState, takeResult, resultUrl, setResultUrl, trimTransparent, setTrimTransparent }), [cutout, setCutout, cutoutState, takeResult, resultUrl, setResultUrl, trimTransparent, setTrimTransparent]);
    return _jsx(RemoveBgContext.Provider, { value: value, children: children });
}
export function useRemoveBgContext() {
    const ctx = useContext(RemoveBgContext);
    if (!ctx)
        throw new Error('useRemoveBgContext must be used within RemoveBgProvider');
    return ctx;
}
