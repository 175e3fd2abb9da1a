import { describe, expect, it } from 'vitest';
import { batchPacingMs, yieldFrames, yieldFramesRaced } from './pacing';
describe('pacing', () => {
    it.each([
        [0, 160],
        [1, 160],
        [6, 160],
        [7, 1000 / 7],
        [10, 100],
        [100, 10],
        [1000, 1],
    ])('%i images start %d ms apart', (n, ms) => {
        expect(batchPacingMs(n)).toBeCloseTo(ms, 9);
    });
});
/** A clock that runs frames and sleeps by hand, recording what was asked. */
function manualClock(frameCost) {
    let now = 0;
    const slept = [];
    const frames = [];
    const sleepers = [];
    const clock = {
        now: () => now,
        frame: (cb) => frames.push(cb),
        sleep: (ms) => {
            slept.push(ms);
            return new Promise((resolve) => sleepers.push({ at: now + ms, resolve }));
        },
    };
    const runFrame = () => {
        now += frameCost;
        frames.shift()?.();
    };
    const advance = (ms) => {
        now += ms;
        for (const s of sleepers.splice(0))
            if (s.at <= now)
                s.resolve();
            else
                sleepers.push(s);
    };
    return { clock, slept, runFrame, advance, pendingFrames: () => frames.length };
}
const tick = () => new Promise((r) => setTimeout(r, 0));
describe('yieldFrames', () => {
    it.each([
        [100, 16, 68],
        [30, 16, null],
        [33, 16, null],
        [34, 16, 2],
    ])('after two frames waits what is left of %i ms', async (ms, frameCost, rest) => {
        const m = manualClock(frameCost);
        let done = false;
        void yieldFrames(ms, m.clock).then(() => (done = true));
        m.runFrame();
        await tick();
        expect(done).toBe(false);
        m.runFrame();
        await tick();
        expect(m.slept).toEqual(rest === null ? [] : [rest]);
        if (rest !== null)
            m.advance(rest);
        await tick();
        expect(done).toBe(true);
    });
    it('the raced form goes on after 150 ms when frames stall', async () => {
        const m = manualClock(16);
        let done = false;
        void yieldFramesRaced(0, m.clock).then(() => (done = true));
        await tick();
        expect(m.slept).toEqual([150]);
        m.advance(150);
        await tick();
        await tick();
        expect(done).toBe(true);
    });
});
