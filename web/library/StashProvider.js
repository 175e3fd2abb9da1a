import { jsx as _jsx } from "react/jsx-runtime";
import { createContext, useCallback, useContext, useMemo, useRef, useState } from 'react';
const StashContext = createContext(null);
export function StashProvider({ children }) {
    const fnRef = useRef(null);
    const [canStash, setCanStash] = useState(false);
    const [stashDisabledHint, setHint] = useState(null);
    const registerStash = useCallback((fn, hint) => {
        fnRef.current = fn;
        setCanStash(fn !== null);
        setHint(fn ? null : (hint ?? null));
    }, []);
    const runStash = useCallback(async (request) => {
        const fn = fnRef.current;
        if (!fn)
            return 'unsupported';
        return fn(request);
    }, []);
    const value = useMemo(() => ({ canStash, stashDisabledHint, registerStash, runStash }), [canStash, stashDisabledHint, registerStash, runStash]);
    return _jsx(StashContext.Provider, { value: value, children: children });
}
export function useStash() {
    const ctx = useContext(StashContext);
    if (!ctx)
        throw new Error('useStash must be used within a StashProvider');
    return ctx;
}
