// One panel engine per page kind, kept for the whole session: the page
// component may unmount while its batch is still writing (the user switched
// pages), and the run, its counts and its report must outlive it.
import { confirmDialog } from '../common/confirmDialog';
import { commands, dialog, isNativeShell } from '../framework';
import { createBrowserIo, defaultRenderWorkers } from './browserIo';
import { PanelEngine } from './engine';
import { yieldFrames } from '../library/model';
/** An alert that never blocks the page: the native message box in the app. */
export function showAlert(text) {
    if (isNativeShell()) {
        dialog.message(text, { title: 'Velmora', kind: 'info' }).catch(() => window.alert(text));
        return;
    }
    window.alert(text);
}
const engines = new Map();
export function createPanelEngine(options = {}) {
    return createPanelEngineWithIo(options).engine;
}
/** An engine and its road, for a caller that lets the road go after its run. */
export function createPanelEngineWithIo(options = {}) {
    const workers = options.workers ?? defaultRenderWorkers();
    const io = createBrowserIo({ workers });
    const engine = new PanelEngine({
        io,
        isNativeShell,
        pickFolder: () => commands.selectOutputFolder(),
        confirm: (message, o) => confirmDialog(message, o),
        alert: showAlert,
        pace: (ms) => yieldFrames(ms),
        // One drawing waits for the host's encoder while each worker draws the next.
        depth: options.depth ?? workers + 1,
    });
    return { engine, io };
}
export function panelEngine(mode) {
    let engine = engines.get(mode);
    if (!engine) {
        engine = createPanelEngine();
        engines.set(mode, engine);
    }
    return engine;
}
/** Engines that exist so far (the report layer shows theirs). */
export function panelEngines() {
    return [...engines.values()];
}
