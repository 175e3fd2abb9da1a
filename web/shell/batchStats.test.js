import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, renderHook } from '@testing-library/react';
import { FINISHED_RUN_VISIBLE_MS, useBatchStats } from './batchStats';
const run = (completed, processing, failed, total) => ({ completed, processing, failed, total });
const ZERO = run(0, 0, 0, 0);
describe('useBatchStats', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => {
        cleanup();
        vi.useRealTimers();
    });
    function mount() {
        return renderHook(({ page }) => useBatchStats(page), { initialProps: { page: 'main' } });
    }
    it.each([
        ['a finished run is still shown just before 4 s', run(4, 0, 1, 5), FINISHED_RUN_VISIBLE_MS - 1, run(4, 0, 1, 5)],
        ['a finished run is cleared at 4 s', run(4, 0, 1, 5), FINISHED_RUN_VISIBLE_MS, ZERO],
        ['a running batch is never cleared by time', run(2, 1, 0, 5), 60_000, run(2, 1, 0, 5)],
    ])('%s', (_name, reported, wait, expected) => {
        const { result } = mount();
        act(() => result.current.report(reported));
        act(() => {
            vi.advanceTimersByTime(wait);
        });
        expect(result.current.stats).toEqual(expected);
    });
    it('a new run within the 4 s keeps its own counters', () => {
        const { result } = mount();
        act(() => result.current.report(run(5, 0, 0, 5)));
        act(() => {
            vi.advanceTimersByTime(3_000);
        });
        act(() => result.current.report(run(0, 1, 0, 3)));
        act(() => {
            vi.advanceTimersByTime(2_000);
        });
        expect(result.current.stats).toEqual(run(0, 1, 0, 3));
    });
    it('a later finished report restarts the 4 s', () => {
        const { result } = mount();
        act(() => result.current.report(run(1, 0, 0, 2)));
        act(() => {
            vi.advanceTimersByTime(3_000);
        });
        act(() => result.current.report(run(2, 0, 0, 2)));
        act(() => {
            vi.advanceTimersByTime(3_000);
        });
        expect(result.current.stats).toEqual(run(2, 0, 0, 2));
        act(() => {
            vi.advanceTimersByTime(1_000);
        });
        expect(result.current.stats).toEqual(ZERO);
    });
    it('switching the page clears the counters', () => {
        const { result, rerender } = mount();
        act(() => result.current.report(run(1, 2, 0, 3)));
        rerender({ page: 'collage' });
        expect(result.current.stats).toEqual(ZERO);
    });
});
