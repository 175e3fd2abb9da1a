import { useEffect, useRef } from 'react';
/**
 * A function that calls the latest `fn` `ms` after its last call. The last
 * pending call is still made when the component goes away, so a value set
 * just before a panel closes is not lost.
 */
export function useDebouncedCallback(fn, ms) {
    const fnRef = useRef(fn);
    const timer = useRef(null);
    const pending = useRef(null);
    useEffect(() => {
        fnRef.current = fn;
    });
    useEffect(() => () => {
        if (timer.current !== null)
            clearTimeout(timer.current);
        if (pending.current)
            fnRef.current(...pending.current);
    }, []);
    const call = useRef((...args) => {
        pending.current = args;
        if (timer.current !== null)
            clearTimeout(timer.current);
        timer.current = setTimeout(() => {
            timer.current = null;
            const a = pending.current;
            pending.current = null;
            if (a)
                fnRef.current(...a);
        }, ms);
    });
    return call.current;
}
