// The free canvas in the real app: boards built through the page's store
// (the tools' own roads live in freeCanvas.e2e.ts), drawn by the stage, and
// exported, relayed and stashed as the sidebar and the library do it; files
// are read back from disk.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, it } from 'vitest';
import { launchApp, waitFor, type AppSession } from './harness';
import { clickNav, waitForShell } from './shellHelpers';

describe('the free canvas board and its export in the real app', () => {
  let app: AppSession;
  let dir: string;
  let script: string;
  const d = () => app.driver;

  /** Runs a function of the page's store: `fc` is the automation probe. */
  const withStore = <T>(body: string, ...args: unknown[]) => d().executeScript<T>(`const fc = window.__VELMORA_TEST__.freeCanvas; ${body}`, ...args);

  /** The stage canvas pixel under a board point, once drawn. */
  const stagePixel = (bx: number, by: number) =>
    withStore<number[]>(
      `const c = document.querySelector('.freecanvas-stage-canvas');
       const v = fc.view.get(); const k = c.width / c.getBoundingClientRect().width;
       const x = Math.round((arguments[0] - v.ox) * v.zoom * k), y = Math.round((arguments[1] - v.oy) * v.zoom * k);
       return [...c.getContext('2d').getImageData(x, y, 1, 1).data];`,
      bx,
      by,
    );

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-freecanvas-'));
    script = join(dir, 'dialogs.json');
    app = await launchApp({ env: { VELMORA_TEST_DIALOGS: script } });
    await waitForShell(d());
    await clickNav(d(), '自由画布');
    await waitFor('the free canvas page', () => d().executeScript<boolean>(`return !!window.__VELMORA_TEST__?.freeCanvas && !!document.querySelector('.freecanvas-stage-canvas')`));
  }, 120_000);

  afterAll(async () => {
    await app?.stop();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it('draws a shape the store adds, and takes it away on undo', async () => {
    await withStore(`fc.view.set({ ox: 0, oy: 0, zoom: 1 }); fc.store.addShapeAt('rect', 200, 150, 120, 80); fc.store.updateElement(fc.store.doc.elements[0].id, { fillColor: '#ff0000' });`);
    await waitFor('the red shape on the stage', async () => {
      const [r, g, b, a] = await stagePixel(200, 150);
      return r! > 240 && g! < 20 && b! < 20 && a === 255;
    });
    await withStore(`fc.store.undo(); fc.store.undo();`);
    await waitFor('the stage empty again', async () => (await stagePixel(200, 150))[3] === 0);
  });
});
