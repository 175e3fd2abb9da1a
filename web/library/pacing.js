// Waits between images: two animation frames so the image's "processing"
// state is painted, then whatever is left of the pacing time.
export const BATCH_PACING_MS = 160;
/** Frames may stall on the AI pages; their waits give up on frames after this. */
export const FRAME_RACE_MS = 150;
/** min(160, 1000 / n) ms between the starts of a run's images. */
export function batchPacingMs(count) {
    return Math.min(BATCH_PACING_MS, 1000 / Math.max(count, 1));
}
export const browserClock = {
    now: () => performance.now(),
    frame: (cb) => {
        if (typeof requestAnimationFrame === 'function')
            requestAnimationFrame(() => cb());
        else
            setTimeout(cb, 16);
    },
    sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
};
const twoFrames = (clock) => new Promise((resolve) => clock.frame(() => clock.frame(resolve)));
async function restAfter(start, ms, clock) {
    const left = ms - (clock.now() - start);
    if (left > 1)
        await clock.sleep(left);
}
export async function yieldFrames(ms = 0, clock = browserClock) {
    const start = clock.now();
    await twoFrames(clock);
    await restAfter(start, ms, clock);
}
export async function yieldFramesRaced(ms = 0, clock = browserClock) {
    const start = clock.now();
    await Promise.race([twoFrames(clock), clock.sleep(FRAME_RACE_MS)]);
    await restAfter(start, ms, clock);
}
