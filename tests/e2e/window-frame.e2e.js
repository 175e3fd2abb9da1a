// The frameless window in a session without a compositor (Xvfb and openbox,
// as on a bare X desktop): GTK keeps no resize margins there, so the page's
// border resizes the window, and a double click on the title bar's empty
// area maximises and restores it as a system title bar would.
import { execFileSync } from 'node:child_process';
import { By } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callHost, launchApp, waitFor } from './harness';
describe('the frameless window', () => {
    let app;
    const xdo = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: app.display } }).toString();
    /** The app's top-level window (GTK also maps a 10×10 leader window with the same name). */
    function geometry() {
        for (const id of xdo('search', '--name', '^Velmora$').trim().split('\n')) {
            const out = xdo('getwindowgeometry', id);
            const pos = /Position: (-?\d+),(-?\d+)/.exec(out);
            const size = /Geometry: (\d+)x(\d+)/.exec(out);
            if (size[1] !== '10')
                return { x: Number(pos[1]), y: Number(pos[2]), width: Number(size[1]), height: Number(size[2]) };
        }
        throw new Error('no main window');
    }
    beforeAll(async () => {
        app = await launchApp();
        await waitFor('the title bar', async () => (await app.driver.findElements(By.css('.tb-spacer'))).length > 0);
    });
    afterAll(async () => {
        await app?.stop();
    });
    /**
     * Double clicks at the element's centre until the page sees a double click:
     * on a loaded machine the two presses can arrive further apart than the
     * double-click time, and the page then sees two single clicks.
     */
    async function doubleClick(selector) {
        for (let attempt = 0; attempt < 5; attempt++) {
            await app.driver.executeScript(`window.__clicks = []; if (!window.__clickSpy) { window.__clickSpy = true; document.addEventListener('click', (e) => window.__clicks.push(e.detail), true); }`);
            const r = await app.driver.findElement(By.css(selector)).getRect();
            const win = geometry();
            xdo('mousemove', String(win.x + Math.round(r.x + r.width / 2)), String(win.y + Math.round(r.y + r.height / 2)));
            xdo('click', '--repeat', '2', '--delay', '60', '1');
            const details = await waitFor('both clicks in the page', () => app.driver.executeScript('return window.__clicks.length >= 2 ? window.__clicks : null'));
            if (details.includes(2))
                return;
            // Two single clicks on a menu trigger opened and closed it: start again from a closed menu.
            await waitFor('no open menu', async () => (await app.driver.findElements(By.css('.tb-dd-panel'))).length === 0);
        }
        throw new Error('no double click reached the page');
    }
    it('maximises and restores on a double click on the title bar, not on its menus', async () => {
        const before = geometry();
        // On a menu trigger a double click opens and closes the menu, nothing
        // else; were the window maximised, the next double click would restore it.
        await doubleClick('.tb-dd-trigger');
        await waitFor('the menu to close again', async () => (await app.driver.findElements(By.css('.tb-dd-panel'))).length === 0);
        await doubleClick('.tb-spacer');
        await waitFor('the maximised window', () => geometry().width === 1920);
        await doubleClick('.tb-spacer');
        await waitFor('the restored window', () => geometry().width === before.width);
        expect(geometry()).toEqual(before);
    });
    it.each([
        ['right', 1, 0],
        ['bottom', 0, 1],
    ])('resizes from the %s edge of the page', async (_edge, dx, dy) => {
        // A maximised window is not resized from its border.
        if ((await callHost(app.driver, 'plugin:window|is_maximized', { label: 'main' })).value) {
            await callHost(app.driver, 'plugin:window|toggle_maximize', { label: 'main' });
            await waitFor('the restored window', () => geometry().width < 1920);
        }
        const before = geometry();
        const x = dx ? before.x + before.width - 2 : before.x + Math.round(before.width / 2);
        const y = dy ? before.y + before.height - 2 : before.y + Math.round(before.height / 2);
        xdo('mousemove', String(x), String(y));
        xdo('mousedown', '1');
        // The window manager takes the pointer a moment after the press; move in
        // steps until the window follows, then finish the resize.
        let step = 0;
        await waitFor('the window manager to take the resize', () => {
            step += 1;
            xdo('mousemove', String(x + dx * (10 + (step % 2))), String(y + dy * (10 + (step % 2))));
            return geometry().width !== before.width || geometry().height !== before.height;
        });
        xdo('mousemove', String(x - dx * 100), String(y - dy * 100));
        xdo('mouseup', '1');
        await waitFor('the resized window', () => {
            const after = geometry();
            return after.width === before.width - dx * 100 && after.height === before.height - dy * 100 ? after : null;
        });
        expect(geometry()).toMatchObject({ x: before.x, y: before.y });
    });
});
