// A page's relay and stash runners as its entry in the page table declares
// them. The shell mounts the entry's hook while the page shows and hands
// what it returns to the relay and stash providers here, so no page
// registers runners with effects of its own.
import { useCallback, useEffect, useRef } from 'react';
import { useRelayRegistration } from './RelayProvider';
import { useLibraryImages } from './SharedImageProvider';
import { useStash } from './StashProvider';
/** Relay and stash run by the page through its handle (nothing while the page has not filled it). */
export function handleRunners(handle, counts) {
    return {
        relay: { run: (library, onProgress) => handle.current?.relayBatch(library, onProgress) ?? Promise.resolve(0), counts },
        stash: { run: (request) => handle.current?.stashCurrentImage(request) ?? Promise.resolve('unsupported') },
    };
}
/** The images of each library: what a page that relays every image counts. */
export function useLibraryCounts() {
    return { origin: useLibraryImages('origin').length, relay: useLibraryImages('relay').length };
}
const NO_RELAY = () => Promise.resolve(0);
const NO_COUNTS = { origin: 0, relay: 0 };
/**
 * Hands a page's runners to the providers while mounted and takes them back
 * when unmounted. The providers see one function per mount however often the
 * runners' closures change, and hear again only when counts or the stash's
 * offer change.
 */
export function usePageRunnerRegistration({ relay, stash }) {
    useRelayRegistration(relay !== undefined, relay?.run ?? NO_RELAY, relay?.counts ?? NO_COUNTS);
    const { registerStash } = useStash();
    const latest = useRef(null);
    latest.current = stash?.run ?? null;
    const stable = useCallback((request) => latest.current?.(request) ?? Promise.resolve('unsupported'), []);
    const declared = stash !== undefined;
    const offered = !!stash?.run;
    const hint = stash && !stash.run ? (stash.hint ?? null) : null;
    useEffect(() => {
        if (declared)
            registerStash(offered ? stable : null, hint);
    }, [declared, offered, hint, registerStash, stable]);
    useEffect(() => {
        if (!declared)
            return undefined;
        return () => registerStash(null);
    }, [declared, registerStash]);
}
