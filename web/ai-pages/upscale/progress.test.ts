// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RunProgress, type Clock, type ProgressKind, type ProgressView } from './progress';

let now = 0;
const clock: Clock = {
  now: () => now,
  every: (ms, tick) => {
    const id = setInterval(tick, ms);
    return () => clearInterval(id);
  },
};

function tracker(kind: ProgressKind) {
  const views: ProgressView[] = [];
  const run = new RunProgress(kind, (v) => views.push(v), clock);
  const last = () => views[views.length - 1];
  return { run, views, last };
}

beforeEach(() => {
  vi.useFakeTimers();
  now = 0;
});
afterEach(() => vi.useRealTimers());

describe('single run', () => {
  it('maps the engine fraction from 2 to 92 and fills the bar at the end', () => {
    const { run, last } = tracker('single');
    run.begin();
    expect(last().progress).toBe(2);
    run.report(0.5, 0, 0);
    expect(last().progress).toBe(47);
    run.report(1, 0, 0);
    expect(last().progress).toBe(92);
    run.end();
    expect(last()).toEqual({ progress: 100, tiles: null, remaining: null });
  });

  it('creeps every 120 ms toward one short of the next tile’s share, a twelfth of the gap at a time', () => {
    const { run, last } = tracker('single');
    run.begin();
    now = 4000;
    run.report(1 / 4, 1, 4); // 2 + round(22.5) = 25; next share 2 + 45 = 47
    expect(last()).toEqual({ progress: 25, tiles: { done: 1, total: 4 }, remaining: 12 });
    vi.advanceTimersByTime(119);
    expect(last().progress).toBe(25);
    vi.advanceTimersByTime(1);
    expect(last().progress).toBeCloseTo(25 + 22 / 12, 6);
    vi.advanceTimersByTime(120 * 100);
    expect(last().progress).toBe(46);
  });

  it('stops the creep at a report and at the end, so no stale tick moves the bar', () => {
    const { run, views } = tracker('single');
    run.begin();
    run.report(1 / 4, 1, 4);
    vi.advanceTimersByTime(240);
    run.report(2 / 4, 2, 4);
    const at = views.length;
    run.end();
    vi.advanceTimersByTime(10_000);
    expect(views.length).toBe(at + 1);
  });

  it('does not creep for one tile or after the last', () => {
    const { run, views } = tracker('single');
    run.begin();
    run.report(1, 1, 1);
    const at = views.length;
    vi.advanceTimersByTime(5000);
    expect(views.length).toBe(at);
  });
});

describe('batch image', () => {
  it('maps the fraction to 0..100 and creeps by 1 up to one short of the next tile', () => {
    const { run, last } = tracker('batch');
    run.begin();
    expect(last().progress).toBe(0);
    run.report(1 / 3, 1, 3); // 33; next share 67
    expect(last().progress).toBe(33);
    vi.advanceTimersByTime(120 * 3);
    expect(last().progress).toBe(36);
    vi.advanceTimersByTime(120 * 100);
    expect(last().progress).toBe(66);
  });

  it('keeps the image’s bar at the end (the next image resets it)', () => {
    const { run, last } = tracker('batch');
    run.begin();
    run.report(1, 0, 0);
    run.end();
    expect(last()).toEqual({ progress: 100, tiles: null, remaining: null });
  });
});
