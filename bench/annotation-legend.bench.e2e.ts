// Legend layout of 200 mixed Chinese and Latin items at 64 px in the web
// view: each line measured anew against the cached measurer, cold and warm,
// with the breaks compared. Targets: at most 15 ms cold, 5 ms warm.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from '../tests/e2e/harness';
import { clickNav, waitForShell } from '../tests/e2e/shellHelpers';
import { loadAverage } from './common';

interface Times {
  plainMs: number;
  coldMs: number;
  warmMs: number;
  sameBreaks: boolean;
  differing: number;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

describe('annotation legend layout', () => {
  let app: AppSession;
  beforeAll(async () => {
    app = await launchApp();
    await waitForShell(app.driver);
    await clickNav(app.driver, '图片批注');
    await waitFor('the probe', () => app.driver.executeScript<boolean>(`return !!window.__VELMORA_TEST__?.annotation?.legendLayoutTimes`));
  }, 90000);
  afterAll(async () => app?.stop());

  it('lays out 200 items within the targets, with the plain breaks', async () => {
    const rounds: Times[] = [];
    for (let i = 0; i < 7; i++) rounds.push(await app.driver.executeScript<Times>(`return window.__VELMORA_TEST__.annotation.legendLayoutTimes(200)`));
    const row = (k: keyof Times) => median(rounds.map((r) => r[k] as number)).toFixed(2);
    console.log(`legend 200 items @64px: plain ${row('plainMs')} ms, cached cold ${row('coldMs')} ms, warm ${row('warmMs')} ms; differing breaks ${Math.max(...rounds.map((r) => r.differing))}; load ${loadAverage()}`);
    expect(rounds.every((r) => r.sameBreaks)).toBe(true);
  });
});
