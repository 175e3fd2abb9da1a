import { useCallback, useEffect, useRef, useState } from 'react';
import { RELAY_DONE_MS } from '../../stripModel';
/** The strip's batch relay button: running, progress, and the "done" pause after a run. */
export function useStripRelay(relay, currentLibrary, showHint) {
    const [relayState, setRelayState] = useState('ready');
    const [lastRelayCount, setLastRelayCount] = useState(0);
    const [relayRunning, setRelayRunning] = useState(false);
    const [relayProgress, setRelayProgress] = useState(null);
    const relayRunningRef = useRef(false);
    const doneTimerRef = useRef(null);
    const backToReady = useCallback(() => {
        if (doneTimerRef.current)
            clearTimeout(doneTimerRef.current);
        doneTimerRef.current = null;
        setRelayState('ready');
    }, []);
    useEffect(() => () => void (doneTimerRef.current && clearTimeout(doneTimerRef.current)), []);
    const runStripRelay = useCallback(async (library, anchor) => {
        if (relayRunningRef.current)
            return;
        relayRunningRef.current = true;
        setRelayRunning(true);
        setRelayProgress({ done: 0, total: relay.slots[library].count });
        try {
            const n = await relay.runRelay(library, (done, total) => setRelayProgress({ done, total }));
            if (!(n > 0)) {
                showHint('这一批没有可接力的图', anchor);
            }
            else {
                setLastRelayCount(n);
                setRelayState('done');
                if (doneTimerRef.current)
                    clearTimeout(doneTimerRef.current);
                doneTimerRef.current = setTimeout(() => setRelayState('ready'), RELAY_DONE_MS);
            }
        }
        catch (err) {
            console.error('[SharedImageLibrary] 批量接力失败:', err);
            showHint('这一批没有可接力的图', anchor);
        }
        finally {
            relayRunningRef.current = false;
            setRelayRunning(false);
            setRelayProgress(null);
        }
    }, [relay, showHint]);
    // A finished relay is not "current" once the page, a batch export or the library on show changed.
    const epochsRef = useRef({ batch: relay.batchEpoch, page: relay.pageEpoch, library: currentLibrary });
    useEffect(() => {
        const prev = epochsRef.current;
        const changed = (prev.batch !== relay.batchEpoch && prev.batch !== 0) ||
            (prev.page !== relay.pageEpoch && prev.page !== 0) ||
            prev.library !== currentLibrary;
        epochsRef.current = { batch: relay.batchEpoch, page: relay.pageEpoch, library: currentLibrary };
        if (changed)
            backToReady();
    }, [relay.batchEpoch, relay.pageEpoch, currentLibrary, backToReady]);
    return { relayState, relayRunning, relayProgress, lastRelayCount, runStripRelay };
}
