// Entry points that end-to-end tests call inside the real web view (engines
// run on the real canvas there, not on a Node stand-in). They exist only
// when the host was started by WebKitWebDriver, so a user's page never
// carries them.
export function underAutomation() {
    return typeof window !== 'undefined' && window.__VELMORA_IPC__?.automation === true;
}
/**
 * Makes `value` reachable as `window.__VELMORA_TEST__[name]` under
 * automation; does nothing otherwise. Features call it from their own
 * module (e.g. a `testProbe.ts` that the feature's entry imports).
 */
export function exposeForAutomation(name, value) {
    if (!underAutomation())
        return;
    const probes = (window.__VELMORA_TEST__ ??= {});
    probes[name] = value;
}
/**
 * Records the first frame that shows the interface: the second animation
 * frame after the first render was scheduled has been painted. Start-up
 * benchmarks read this wall-clock time (ms since the epoch) as
 * `window.__VELMORA_FIRST_PAINT__` instead of guessing from script timings.
 */
export function recordFirstPaint() {
    requestAnimationFrame(() => requestAnimationFrame(() => {
        window.__VELMORA_FIRST_PAINT__ = performance.timeOrigin + performance.now();
        performance.mark('velmora-first-paint');
    }));
}
/**
 * Runs `work` while measuring the longest gap between the page's animation
 * frames, which is what a user sees as a stall; `onFrame` sees every gap
 * with the frame's time.
 */
export async function withFrameGaps(work, onFrame) {
    let last = performance.now();
    let longest = 0;
    let running = true;
    const tick = (now) => {
        onFrame?.(now - last, now);
        longest = Math.max(longest, now - last);
        last = now;
        if (running)
            requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    try {
        const value = await work();
        return { value, longestFrameGapMs: longest };
    }
    finally {
        running = false;
    }
}
