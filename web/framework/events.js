// Host -> page events. The host calls window.__VELMORA_IPC__.dispatchEvent
// for every event it emits; listeners registered here receive them in order.
import { invoke, isNativeShell } from './bridge';
const listeners = new Map();
/** Delivers an event to this page's listeners; the host's injected hook calls it. */
export function dispatchLocal(event, payload) {
    const set = listeners.get(event);
    if (!set)
        return;
    for (const cb of [...set]) {
        try {
            cb({ event, payload });
        }
        catch (err) {
            console.error('[event] listener failed', event, err);
        }
    }
}
// Events that arrived before this module loaded wait in `pending`.
if (typeof window !== 'undefined' && window.__VELMORA_IPC__) {
    const ipc = window.__VELMORA_IPC__;
    ipc.dispatchEvent = dispatchLocal;
    for (const [event, payload] of ipc.pending?.splice(0) ?? [])
        dispatchLocal(event, payload);
}
export async function listen(event, callback) {
    let set = listeners.get(event);
    if (!set) {
        set = new Set();
        listeners.set(event, set);
    }
    const cb = callback;
    set.add(cb);
    if (isNativeShell())
        await invoke('plugin:event|listen', { event });
    return () => {
        listeners.get(event)?.delete(cb);
        if (isNativeShell())
            void invoke('plugin:event|unlisten', { event }).catch(() => undefined);
    };
}
export async function once(event, callback) {
    const unlisten = await listen(event, (e) => {
        unlisten();
        callback(e);
    });
    return unlisten;
}
/** Sends an event to every window (the host echoes it back to this page too). */
export async function emit(event, payload) {
    await invoke('plugin:event|emit', { event, payload: payload ?? null });
}
export async function emitTo(target, event, payload) {
    await invoke('plugin:event|emit_to', { target, event, payload: payload ?? null });
}
