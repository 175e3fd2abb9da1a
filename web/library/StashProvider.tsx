import { createContext, useCallback, useContext, useMemo, useRef, useState, type ReactNode } from 'react';
import type { StashMode } from './exportRoad';

export type { StashMode };

export interface StashRequest {
  mode: StashMode;
  replaceId?: string | null;
}

export type StashResult = 'ok' | 'empty' | 'error' | 'unsupported';

/** A page's single relay: renders the selected image and hands the result to the library. */
export type StashFunction = (request: StashRequest) => Promise<StashResult>;

export interface StashContextValue {
  canStash: boolean;
  stashDisabledHint: string | null;
  registerStash: (fn: StashFunction | null, hint?: string | null) => void;
  runStash: (request: StashRequest) => Promise<StashResult>;
}

const StashContext = createContext<StashContextValue | null>(null);

export function StashProvider({ children }: { children?: ReactNode }) {
  const fnRef = useRef<StashFunction | null>(null);
  const [canStash, setCanStash] = useState(false);
  const [stashDisabledHint, setHint] = useState<string | null>(null);

  const registerStash = useCallback((fn: StashFunction | null, hint?: string | null) => {
    fnRef.current = fn;
    setCanStash(fn !== null);
    setHint(fn ? null : (hint ?? null));
  }, []);

  const runStash = useCallback(async (request: StashRequest): Promise<StashResult> => {
    const fn = fnRef.current;
    if (!fn) return 'unsupported';
    return fn(request);
  }, []);

  const value = useMemo(
    () => ({ canStash, stashDisabledHint, registerStash, runStash }),
    [canStash, stashDisabledHint, registerStash, runStash],
  );
  return <StashContext.Provider value={value}>{children}</StashContext.Provider>;
}

export function useStash(): StashContextValue {
  const ctx = useContext(StashContext);
  if (!ctx) throw new Error('useStash must be used within a StashProvider');
  return ctx;
}
