import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, waitFor, type AppSession, WAIT_MS } from './harness';
import { missingHostFeature, waitForShell, windowRect } from './shellHelpers';

describe('window fitting on a small screen', () => {
  let app: AppSession;

  beforeAll(async () => {
    // openbox without panels: the work area is the whole 1366 x 768 screen.
    app = await launchApp({ screen: { width: 1366, height: 768 } });
    await waitForShell(app.driver);
  });
  afterAll(async () => {
    await app?.stop();
  });

  it('shrinks the window to the work area less 40 px and centres it', async () => {
    const missing = await missingHostFeature(app.driver, 'plugin:window|is_maximized', { label: 'main' });
    expect(missing).toBeNull();
    const rect = await waitFor('the fitted window', async () => {
      const r = await windowRect(app.driver);
      return r.height === 728 ? r : null;
    }, WAIT_MS);
    expect(rect).toEqual({ x: 56, y: 20, width: 1255, height: 728 });
  });
});
