// Measurements the benchmark takes inside the page (under automation only):
// the stage's redraws against a reference that issues the same draw calls
// from a recording, with no app logic, and the pointer-free frame loops.
import { hitTestElement } from '../model/connectors';
import { screenToBoard } from '../model/geometry';
import { renderFreeCanvas } from '../render/renderFreeCanvas';
function recorder(target, calls) {
    return new Proxy(target, {
        get(t, key) {
            const v = Reflect.get(t, key, t);
            if (typeof v !== 'function')
                return v;
            return (...args) => {
                calls.push([String(key), args]);
                return v.apply(t, args);
            };
        },
        set(t, key, value) {
            calls.push(['=', String(key), value]);
            return Reflect.set(t, key, value, t);
        },
    });
}
function replay(ctx, calls) {
    const c = ctx;
    for (const call of calls) {
        if (call[0] === '=')
            c[call[1]] = call[2];
        else
            c[call[0]].apply(ctx, call[1]);
    }
}
const ms = (fn) => {
    const t = performance.now();
    fn();
    return performance.now() - t;
};
/** Animation-frame gaps (ms) while `step` runs once per frame for `frames` frames. */
function frameGaps(frames, step) {
    return new Promise((resolve) => {
        const gaps = [];
        let last = 0;
        let i = 0;
        const tick = (t) => {
            if (last)
                gaps.push(t - last);
            last = t;
            if (i >= frames) {
                resolve(gaps);
                return;
            }
            step(i++);
            requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
    });
}
export function stageBench(store, painter, view, pictures, canvas) {
    return {
        /** Every visible tile drawn anew. */
        fullRedraw: () => ms(() => painter()?.drawNow(true)),
        /** The same board drawn in one pass from recorded calls (recorded outside the timing). */
        referenceRedraw: () => {
            const c = canvas();
            const ctx = c?.getContext('2d');
            if (!c || !ctx)
                return NaN;
            const v = view.get();
            const scale = c.width / c.getBoundingClientRect().width;
            const calls = [];
            const s = store.getSnapshot();
            renderFreeCanvas(recorder(ctx, calls), s.doc, {
                scale: v.zoom * scale,
                ox: v.ox,
                oy: v.oy,
                vpW: c.width,
                vpH: c.height,
                imgCache: pictures,
                text: store.text,
                uiDiv: v.zoom,
                region: { x: v.ox, y: v.oy, w: c.width / (v.zoom * scale), h: c.height / (v.zoom * scale) },
            });
            return ms(() => replay(ctx, calls));
        },
        /** An edit of one element and the redraw it causes. */
        editRedraw: (id, dx) => {
            const el = store.doc.elements.find((e) => e.id === id);
            if (!el)
                return NaN;
            const commit = ms(() => store.updateElement(id, { x: el.x + dx }));
            return { commit, draw: ms(() => painter()?.drawNow()) };
        },
        undoRedraw: () => ({ undo: ms(() => store.undo()), draw: ms(() => painter()?.drawNow()) }),
        redoRedraw: () => ({ redo: ms(() => store.redo()), draw: ms(() => painter()?.drawNow()) }),
        /** A press's hit test: every element, topmost first, in its own frame. */
        hitTest: (px, py) => {
            const p = screenToBoard(view.get(), px, py);
            const doc = store.doc;
            const order = [...doc.elements].sort((a, b) => b.z - a.z);
            let hit = null;
            const t = ms(() => {
                hit = order.find((el) => hitTestElement(p, el, store.text.measure))?.id ?? null;
            });
            return { ms: t, hit };
        },
        pan: (frames, dx) => {
            const start = view.get();
            return frameGaps(frames, (i) => view.set({ ...start, ox: start.ox + dx * (i + 1) }));
        },
        zoom: (frames, factor) => {
            const start = view.get();
            return frameGaps(frames, (i) => view.set({ ...start, zoom: start.zoom * factor ** (i + 1) }));
        },
        /** Frame gaps while `run` goes (an export). */
        gapsDuring: async (run) => {
            let done = false;
            const longest = new Promise((resolve) => {
                let last = performance.now();
                let worst = 0;
                const tick = (t) => {
                    worst = Math.max(worst, t - last);
                    last = t;
                    if (done)
                        resolve(worst);
                    else
                        requestAnimationFrame(tick);
                };
                requestAnimationFrame(tick);
            });
            const t = performance.now();
            await run();
            const seconds = (performance.now() - t) / 1000;
            done = true;
            return { seconds, longestGapMs: await longest };
        },
        pictureBytes: () => pictures.bytes,
        /**
         * What the history holds beyond the present document: every record, list and
         * document of the past and future that the present does not share, with a
         * record counted as its JSON text in UTF-16 (an estimate, pictures left out).
         */
        historyBytes: () => {
            const st = store.history.snapshot;
            const p = st.present;
            const seen = new Set([p, p.elements, p.connectors, p.hubs, p.groups, ...p.elements, ...p.connectors, ...p.hubs, ...p.groups]);
            let bytes = 0;
            for (const doc of [...st.past, ...st.future]) {
                if (!seen.has(doc)) {
                    seen.add(doc);
                    bytes += 64;
                }
                for (const list of [doc.elements, doc.connectors, doc.hubs, doc.groups]) {
                    if (seen.has(list))
                        continue;
                    seen.add(list);
                    bytes += 16 + 8 * list.length;
                    for (const rec of list) {
                        if (seen.has(rec))
                            continue;
                        seen.add(rec);
                        bytes += 2 * JSON.stringify(rec).length;
                    }
                }
            }
            return { states: st.past.length + st.future.length, bytes };
        },
        stats: () => painter()?.stats,
    };
}
