import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { LibraryKind } from './types';

export interface RelaySlot {
  canRelay: boolean;
  count: number;
}

export interface RelayCounts {
  origin: number;
  relay: number;
}

export type RelayProgress = (done: number, total: number) => void;

/** A page's batch relay: processes a library's images and resolves to the number of results. */
export type RelayFunction = (library: LibraryKind, onProgress: RelayProgress) => Promise<number>;

export interface RelayContextValue {
  slots: { origin: RelaySlot; relay: RelaySlot };
  registerRelay: (fn: RelayFunction | null, counts?: Partial<RelayCounts> | null) => void;
  runRelay: (library: LibraryKind, onProgress: RelayProgress) => Promise<number>;
  batchEpoch: number;
  pageEpoch: number;
  notifyBatchProcessed: () => void;
}

const RelayContext = createContext<RelayContextValue | null>(null);

function nonNegative(n: unknown): number {
  return typeof n === 'number' && Number.isFinite(n) && n > 0 ? n : 0;
}

export function RelayProvider({ children }: { children?: ReactNode }) {
  const fnRef = useRef<RelayFunction | null>(null);
  const lastEverRef = useRef<RelayFunction | null>(null);
  const [registered, setRegistered] = useState(false);
  const [counts, setCounts] = useState<RelayCounts>({ origin: 0, relay: 0 });
  const [batchEpoch, setBatchEpoch] = useState(0);
  const [pageEpoch, setPageEpoch] = useState(0);

  const registerRelay = useCallback((fn: RelayFunction | null, c?: Partial<RelayCounts> | null) => {
    fnRef.current = fn;
    setRegistered(fn !== null);
    if (fn !== null && fn !== lastEverRef.current) {
      lastEverRef.current = fn;
      setPageEpoch((e) => e + 1);
    }
    const next = fn ? { origin: nonNegative(c?.origin), relay: nonNegative(c?.relay) } : { origin: 0, relay: 0 };
    setCounts((prev) => (prev.origin === next.origin && prev.relay === next.relay ? prev : next));
  }, []);

  const runRelay = useCallback(async (library: LibraryKind, onProgress: RelayProgress) => {
    const fn = fnRef.current;
    if (!fn) return 0;
    return fn(library, onProgress);
  }, []);

  const notifyBatchProcessed = useCallback(() => setBatchEpoch((e) => e + 1), []);

  const value = useMemo<RelayContextValue>(
    () => ({
      slots: {
        origin: { canRelay: registered && counts.origin > 0, count: counts.origin },
        relay: { canRelay: registered && counts.relay > 0, count: counts.relay },
      },
      registerRelay,
      runRelay,
      batchEpoch,
      pageEpoch,
      notifyBatchProcessed,
    }),
    [registered, counts, registerRelay, runRelay, batchEpoch, pageEpoch, notifyBatchProcessed],
  );

  return <RelayContext.Provider value={value}>{children}</RelayContext.Provider>;
}

export function useRelay(): RelayContextValue {
  const ctx = useContext(RelayContext);
  if (!ctx) throw new Error('useRelay must be used within a RelayProvider');
  return ctx;
}

/**
 * Registers a page's relay while `active`, again whenever its counts change.
 * The provider sees one function per mounted page however often the page
 * renders: a fresh closure each time would count as a page change and send
 * the strip's finished relay back to "ready" whenever the library changed.
 */
export function useRelayRegistration(active: boolean, relay: RelayFunction, counts: RelayCounts) {
  const { registerRelay } = useRelay();
  const latest = useRef(relay);
  latest.current = relay;
  const stable = useCallback<RelayFunction>((library, onProgress) => latest.current(library, onProgress), []);
  const { origin, relay: relayCount } = counts;
  useEffect(() => {
    if (active) registerRelay(stable, { origin, relay: relayCount });
  }, [active, origin, relayCount, registerRelay, stable]);
  useEffect(() => {
    if (!active) return undefined;
    return () => registerRelay(null);
  }, [active, registerRelay]);
}
