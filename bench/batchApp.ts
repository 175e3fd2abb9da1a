// The app as the batch benches drive it: distinct camera-sized photos in a
// folder of the run's own, and the app started with scripted dialogs.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';
import { launchApp, scriptDialogs, type AppSession } from '../tests/e2e/harness';
import { waitForShell } from '../tests/e2e/shellHelpers';
import { realisticPhotos } from './common';

export interface BatchBench {
  readonly app: AppSession;
  /** The run's own folder: outputs go below it, and it goes at the end. */
  readonly dir: string;
  /** The scripted dialogs' file the app reads. */
  readonly script: string;
  readonly photos: string[];
}

/**
 * Registers the set-up and clean-up of a batch bench; the returned object is
 * filled in before the first test runs. `VELMORA_BENCH_PHOTOS` names a
 * folder of photos to reuse between runs.
 */
export function batchBenchApp(name: string, count: number, width: number, height: number): BatchBench {
  const bench = {} as { -readonly [K in keyof BatchBench]: BatchBench[K] };
  beforeAll(async () => {
    bench.dir = mkdtempSync(join(tmpdir(), `velmora-${name}-bench-`));
    bench.script = join(bench.dir, 'dialogs.json');
    scriptDialogs(bench.script, []);
    bench.photos = realisticPhotos(process.env.VELMORA_BENCH_PHOTOS ?? join(bench.dir, 'in'), count, width, height);
    bench.app = await launchApp({ env: { VELMORA_TEST_DIALOGS: bench.script } });
    await waitForShell(bench.app.driver);
  }, 1_800_000);
  afterAll(async () => {
    await bench.app?.stop();
    if (bench.dir) rmSync(bench.dir, { recursive: true, force: true });
  });
  return bench;
}
