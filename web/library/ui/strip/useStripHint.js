import { useCallback, useEffect, useRef, useState } from 'react';
import { HINT_DURATION_MS, hintPosition } from '../../stripModel';
/** One short note at a time, above its anchor (the stash cell when none is given). */
export function useStripHint(defaultAnchor) {
    const [hint, setHint] = useState(null);
    const hintIdRef = useRef(0);
    const hintTimerRef = useRef(null);
    const showHint = useCallback((text, anchor) => {
        const el = anchor ?? defaultAnchor.current;
        const pos = el ? hintPosition(el.getBoundingClientRect()) : null;
        hintIdRef.current += 1;
        setHint({ hint: { id: hintIdRef.current, text }, left: pos?.left ?? null, top: pos?.top ?? null });
        if (hintTimerRef.current)
            clearTimeout(hintTimerRef.current);
        hintTimerRef.current = setTimeout(() => setHint(null), HINT_DURATION_MS);
    }, [defaultAnchor]);
    useEffect(() => () => void (hintTimerRef.current && clearTimeout(hintTimerRef.current)), []);
    return { hint, showHint };
}
