export const OCR_BATCH_ID = 'ocr-batch';
const statuses = new Map();
const listeners = new Set();
let pendingFrame = false;
let frameToken = 0;
export const statusKey = (model) => (typeof model === 'string' ? model : model.id);
function snapshot() {
    return [...statuses.values()].map((s) => ({ ...s }));
}
function deliver() {
    pendingFrame = false;
    frameToken++;
    const list = snapshot();
    for (const listener of [...listeners]) {
        try {
            listener(list);
        }
        catch (err) {
            console.error('[modelManager] status listener failed', err);
        }
    }
}
function nextFrame(cb) {
    if (typeof requestAnimationFrame === 'function')
        requestAnimationFrame(() => cb());
    else
        setTimeout(cb, 16);
}
/** Notifies now; a pending coalesced notification is then superseded. */
export function notifyNow() {
    deliver();
}
/** Notifies at the next frame, once however many changes come before it. */
export function notifySoon() {
    if (pendingFrame)
        return;
    pendingFrame = true;
    const token = frameToken;
    nextFrame(() => {
        if (pendingFrame && token === frameToken)
            deliver();
    });
}
export function subscribeModelStatus(listener) {
    listeners.add(listener);
    try {
        listener(snapshot());
    }
    catch (err) {
        console.error('[modelManager] status listener failed', err);
    }
    return () => {
        listeners.delete(listener);
    };
}
/** Stores `status` under its model's id and notifies; with null, removes the OCR batch's entry. */
export function setModelStatus(status) {
    if (status === null) {
        statuses.delete(OCR_BATCH_ID);
        notifyNow();
        return;
    }
    const key = statusKey(status.model);
    // Progress of a running entry waits for the frame; a new entry or an end does not.
    const progressOnly = statuses.has(key) && !status.done;
    statuses.set(key, { ...status });
    if (progressOnly)
        notifySoon();
    else
        notifyNow();
}
export function getModelStatus(id) {
    return statuses.get(id);
}
/** A progress change of a running download: published within a frame. */
export function updateModelProgress(id, received, total) {
    const s = statuses.get(id);
    if (!s || s.done)
        return;
    s.received = received;
    s.total = total;
    notifySoon();
}
/** Publishes the final state once, then removes the entry. */
export function finishModelStatus(id, final) {
    const s = statuses.get(id);
    if (!s)
        return;
    Object.assign(s, final, { done: true });
    notifyNow();
    statuses.delete(id);
    notifyNow();
}
/** For tests: a run's empty store. */
export function resetModelStatusForTests() {
    statuses.clear();
    listeners.clear();
    pendingFrame = false;
    frameToken++;
}
