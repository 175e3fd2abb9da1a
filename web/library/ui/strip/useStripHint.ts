import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import type { Hint } from '../../../common';
import { HINT_DURATION_MS, hintPosition } from '../../stripModel';

export interface StripHintState {
  hint: Hint;
  left: number | null;
  top: number | null;
}

export type ShowHint = (text: string, anchor?: HTMLElement | null) => void;

/** One short note at a time, above its anchor (the stash cell when none is given). */
export function useStripHint(defaultAnchor: RefObject<HTMLElement | null>): { hint: StripHintState | null; showHint: ShowHint } {
  const [hint, setHint] = useState<StripHintState | null>(null);
  const hintIdRef = useRef(0);
  const hintTimerRef = useRef<ReturnType<typeof setTimeout> | null>(null);
  const showHint = useCallback<ShowHint>(
    (text, anchor) => {
      const el = anchor ?? defaultAnchor.current;
      const pos = el ? hintPosition(el.getBoundingClientRect()) : null;
      hintIdRef.current += 1;
      setHint({ hint: { id: hintIdRef.current, text }, left: pos?.left ?? null, top: pos?.top ?? null });
      if (hintTimerRef.current) clearTimeout(hintTimerRef.current);
      hintTimerRef.current = setTimeout(() => setHint(null), HINT_DURATION_MS);
    },
    [defaultAnchor],
  );
  useEffect(() => () => void (hintTimerRef.current && clearTimeout(hintTimerRef.current)), []);
  return { hint, showHint };
}
