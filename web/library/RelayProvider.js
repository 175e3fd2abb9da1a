import { jsx as _jsx } from "react/jsx-runtime";
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
const RelayContext = createContext(null);
function nonNegative(n) {
    return typeof n === 'number' && Number.isFinite(n) && n > 0 ? n : 0;
}
export function RelayProvider({ children }) {
    const fnRef = useRef(null);
    const lastEverRef = useRef(null);
    const [registered, setRegistered] = useState(false);
    const [counts, setCounts] = useState({ origin: 0, relay: 0 });
    const [batchEpoch, setBatchEpoch] = useState(0);
    const [pageEpoch, setPageEpoch] = useState(0);
    const registerRelay = useCallback((fn, c) => {
        fnRef.current = fn;
        setRegistered(fn !== null);
        if (fn !== null && fn !== lastEverRef.current) {
            lastEverRef.current = fn;
            setPageEpoch((e) => e + 1);
        }
        const next = fn ? { origin: nonNegative(c?.origin), relay: nonNegative(c?.relay) } : { origin: 0, relay: 0 };
        setCounts((prev) => (prev.origin === next.origin && prev.relay === next.relay ? prev : next));
    }, []);
    const runRelay = useCallback(async (library, onProgress) => {
        const fn = fnRef.current;
        if (!fn)
            return 0;
        return fn(library, onProgress);
    }, []);
    const notifyBatchProcessed = useCallback(() => setBatchEpoch((e) => e + 1), []);
    const value = useMemo(() => ({
        slots: {
            origin: { canRelay: registered && counts.origin > 0, count: counts.origin },
            relay: { canRelay: registered && counts.relay > 0, count: counts.relay },
        },
        registerRelay,
        runRelay,
        batchEpoch,
        pageEpoch,
        notifyBatchProcessed,
    }), [registered, counts, registerRelay, runRelay, batchEpoch, pageEpoch, notifyBatchProcessed]);
    return _jsx(RelayContext.Provider, { value: value, children: children });
}
export function useRelay() {
    const ctx = useContext(RelayContext);
    if (!ctx)
        throw new Error('useRelay must be used within a RelayProvider');
    return ctx;
}
/**
 * Registers a page's relay while `active`, again whenever its counts change.
 * The provider sees one function per mounted page however often the page
 * renders: a fresh closure each time would count as a page change and send
 * the strip's finished relay back to "ready" whenever the library changed.
 */
export function useRelayRegistration(active, relay, counts) {
    const { registerRelay } = useRelay();
    const latest = useRef(relay);
    latest.current = relay;
    const stable = useCallback((library, onProgress) => latest.current(library, onProgress), []);
    const { origin, relay: relayCount } = counts;
    useEffect(() => {
        if (active)
            registerRelay(stable, { origin, relay: relayCount });
    }, [active, origin, relayCount, registerRelay, stable]);
    useEffect(() => {
        if (!active)
            return undefined;
        return () => registerRelay(null);
    }, [active, registerRelay]);
}
