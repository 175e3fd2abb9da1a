// Lets end-to-end tests make the interface crash while drawing, to check the
// recovery screen. Mounted only when the host runs under automation.
import { useEffect, useState } from 'react';
export const CRASH_EVENT = 'velmora-test:render-crash';
export function AutomationCrashProbe() {
    const [crash, setCrash] = useState(null);
    useEffect(() => {
        const onCrash = (e) => setCrash(String(e.detail ?? 'test crash'));
        window.addEventListener(CRASH_EVENT, onCrash);
        return () => window.removeEventListener(CRASH_EVENT, onCrash);
    }, []);
    if (crash !== null)
        throw new Error(crash);
    return null;
}
