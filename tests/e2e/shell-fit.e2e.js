import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchApp, waitFor, WAIT_MS } from './harness';
import { missingHostFeature, waitForShell, windowRect } from './shellHelpers';
describe('window fitting on a small screen', () => {
    let app;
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
        // The size and the centring reach the window manager as separate
        // requests, so a read in between sees the new height at the old place.
        const want = { x: 56, y: 20, width: 1255, height: 728 };
        let last = await windowRect(app.driver);
        await waitFor('the fitted window', async () => {
            last = await windowRect(app.driver);
            return JSON.stringify(last) === JSON.stringify(want);
        }, WAIT_MS).catch(() => undefined);
        expect(last).toEqual(want);
    });
    it('at the minimum size the navigation fits and the thumbnail row keeps its height', async () => {
        await app.driver.executeAsyncScript(`const done = arguments[0];
       window.__velmoraTest.windowApi.getCurrentWindow().setSize({ type: 'Logical', width: 900, height: 640 }).then(() => done(), () => done());`);
        await waitFor('the minimum size', async () => (await app.driver.executeScript('return innerWidth')) === 900);
        // More thumbnails than the row can show, so it scrolls.
        await app.driver.executeScript(`
      const png = Uint8Array.from(atob('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEklEQVR4nGP4z8DwHwyBNAMDAE3zB/mtmYCcAAAAAElFTkSuQmCC'), (c) => c.charCodeAt(0));
      const dt = new DataTransfer();
      for (let i = 0; i < 16; i++) dt.items.add(new File([png], 'p' + i + '.png', { type: 'image/png' }));
      const zone = document.querySelector('.library-drop-zone');
      for (const type of ['dragenter', 'dragover', 'drop']) zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: dt }));`);
        await waitFor('a scrolling row', async () => app.driver.executeScript("const r = document.querySelector('.library-row'); return !!r && r.scrollWidth > r.clientWidth"));
        const layout = await app.driver.executeScript(`
      const nav = document.querySelector('.app-nav');
      const row = document.querySelector('.library-row');
      return { navOverflow: nav.scrollWidth - nav.clientWidth, rowScrollbar: row.offsetHeight - row.clientHeight,
               pageOverflow: document.documentElement.scrollWidth - innerWidth };`);
        expect(layout).toEqual({ navOverflow: 0, rowScrollbar: 0, pageOverflow: 0 });
    });
});
