// A page's relay and stash runners as its entry in the page table declares
// them. The shell mounts the entry's hook while the page shows and hands
// what it returns to the relay and stash providers here, so no page
// registers runners with effects of its own.
import { useCallback, useEffect, useRef, type RefObject } from 'react';
import type { PageSlotProps } from '../common/pageEntry';
import type { RunnerHandle } from '../common/pageTypes';
import type { ExportingPageEntry } from './exportRoad';
import { useRelayRegistration, type RelayCounts, type RelayFunction } from './RelayProvider';
import { useLibraryImages } from './SharedImageProvider';
import { useStash, type StashFunction, type StashResult } from './StashProvider';

export interface RelayOffer {
  run: RelayFunction;
  /** Images of each library the relay would process; 0 leaves that library's relay button off. */
  counts: RelayCounts;
}

/** The stash on offer, or the reason it is not (shown in place of the button's action). */
export type StashOffer = { run: StashFunction } | { run: null; hint?: string | null };

export interface PageRunners {
  /** None: the page has no batch relay. */
  relay?: RelayOffer;
  /** None: the page has no stash. */
  stash?: StashOffer;
}

/** What the runners of the page on show may use of the shell. */
export type RunnerSlot = Pick<PageSlotProps, 'handles' | 'onImagesProcessed' | 'mainSubMode'>;

/** The hook a page's entry declares; it runs only while the page shows. */
export type UsePageRunners = (slot: RunnerSlot) => PageRunners;

/** A page's entry in the page table with what it offers the library: its export and its relay and stash runners. */
export interface LibraryPageEntry extends ExportingPageEntry {
  runners?: UsePageRunners;
}

/** Relay and stash run by the page through its handle (nothing while the page has not filled it). */
export function handleRunners(handle: RefObject<RunnerHandle | null>, counts: RelayCounts): { relay: RelayOffer; stash: { run: StashFunction } } {
  return {
    relay: { run: (library, onProgress) => handle.current?.relayBatch(library, onProgress) ?? Promise.resolve(0), counts },
    stash: { run: (request) => handle.current?.stashCurrentImage(request) ?? Promise.resolve<StashResult>('unsupported') },
  };
}

/** The images of each library: what a page that relays every image counts. */
export function useLibraryCounts(): RelayCounts {
  return { origin: useLibraryImages('origin').length, relay: useLibraryImages('relay').length };
}

const NO_RELAY: RelayFunction = () => Promise.resolve(0);
const NO_COUNTS: RelayCounts = { origin: 0, relay: 0 };

/**
 * Hands a page's runners to the providers while mounted and takes them back
 * when unmounted. The providers see one function per mount however often the
 * runners' closures change, and hear again only when counts or the stash's
 * offer change.
 */
export function usePageRunnerRegistration({ relay, stash }: PageRunners): void {
  useRelayRegistration(relay !== undefined, relay?.run ?? NO_RELAY, relay?.counts ?? NO_COUNTS);

  const { registerStash } = useStash();
  const latest = useRef<StashFunction | null>(null);
  latest.current = stash?.run ?? null;
  const stable = useCallback<StashFunction>((request) => latest.current?.(request) ?? Promise.resolve<StashResult>('unsupported'), []);
  const declared = stash !== undefined;
  const offered = !!stash?.run;
  const hint = stash && !stash.run ? (stash.hint ?? null) : null;
  useEffect(() => {
    if (declared) registerStash(offered ? stable : null, hint);
  }, [declared, offered, hint, registerStash, stable]);
  useEffect(() => {
    if (!declared) return undefined;
    return () => registerStash(null);
  }, [declared, registerStash]);
}
