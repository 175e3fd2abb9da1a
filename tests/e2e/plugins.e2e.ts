// The framework's plug-ins in the real app: the permission check in front of
// them, the window commands against the real GTK window (observed with
// xdotool/xprop under openbox), scripted and real native dialogs, the
// dialog and shell page scripts, HTTP within its scope, and the font list.
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callHost, launchApp, scriptedDialogLog, sleep, waitFor, type AppSession } from './harness';

const REFUSED = (cmd: string) => `Command ${cmd} not allowed by ACL`;

function x11(app: AppSession, cmd: string, args: string[]): string {
  return execFileSync(cmd, args, { env: { ...process.env, DISPLAY: app.display } }).toString();
}

/** The app's top-level window (GTK also maps a small leader window with the same name). */
function mainWindowId(app: AppSession): string {
  const ids = x11(app, 'xdotool', ['search', '--name', '^Velmora$']).trim().split('\n');
  const id = ids.find((i) => x11(app, 'xprop', ['-id', i, 'WM_NAME', '_NET_WM_STATE']).includes('WM_NAME(STRING) = "Velmora"') &&
    /Geometry: (\d+)x/.exec(x11(app, 'xdotool', ['getwindowgeometry', i]))![1] !== '10');
  if (!id) throw new Error('no main window');
  return id;
}

function geometry(app: AppSession): { x: number; y: number; width: number; height: number } {
  const out = x11(app, 'xdotool', ['getwindowgeometry', mainWindowId(app)]);
  const pos = /Position: (-?\d+),(-?\d+)/.exec(out)!;
  const size = /Geometry: (\d+)x(\d+)/.exec(out)!;
  return { x: Number(pos[1]), y: Number(pos[2]), width: Number(size[1]), height: Number(size[2]) };
}

function netState(app: AppSession): string {
  return x11(app, 'xprop', ['-id', mainWindowId(app), '_NET_WM_STATE']);
}

type Geometry = { size: { width: number; height: number }; pos: { x: number; y: number } };

/** Runs `body` in the page with the framework module as `fw`; resolves with what it returns. */
async function inPage<T>(driver: WebDriver, body: string, ...args: unknown[]): Promise<T> {
  const reply = await driver.executeAsyncScript<{ ok: boolean; value?: T; error?: string }>(
    `const done = arguments[arguments.length - 1]; const args = Array.from(arguments).slice(0, -1);
     const fw = window.__velmoraTest;
     Promise.resolve().then(async () => { ${body} })
       .then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e) }));`,
    ...args,
  );
  if (!reply.ok) throw new Error(reply.error);
  return reply.value as T;
}

describe('plug-ins in the running app', () => {
  let app: AppSession;
  let server: Server;
  let origin = '';
  const work = mkdtempSync(join(tmpdir(), 'velmora-plugins-'));
  const script = join(work, 'dialogs.json');
  const opened = join(work, 'opened.txt');

  beforeAll(async () => {
    server = createServer((req, res) => {
      const chunks: Buffer[] = [];
      req.on('data', (c: Buffer) => chunks.push(c));
      req.on('end', () => {
        res.setHeader('X-Path', req.url ?? '');
        if (req.method === 'POST') res.end(`POST ${Buffer.concat(chunks).toString('utf8')}`);
        else res.end(req.url === '/velmora/velmora-update/raw/master/update.json' ? '{"version":"9.9.9"}' : 'hello');
      });
    });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;

    // A stand-in for the desktop's opener: records what it was asked to open.
    const bin = join(work, 'bin');
    mkdirSync(bin);
    writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$@" >> '${opened}'\n`);
    chmodSync(join(bin, 'xdg-open'), 0o755);
    writeFileSync(script, '[]');
    app = await launchApp({
      env: { VELMORA_TEST_DIALOGS: script, VELMORA_TEST_URL_ORIGIN: origin, PATH: `${bin}:${process.env.PATH}` },
    });
  });
  afterAll(async () => {
    await app?.stop();
    server?.close();
    rmSync(work, { recursive: true, force: true });
  });

  describe('the permission check', () => {
    it.each([
      ['plugin:fs|size', { path: '/tmp' }, REFUSED('plugin:fs|size')],
      ['plugin:window|maximize', {}, REFUSED('plugin:window|maximize')],
      ['plugin:nope|run', {}, REFUSED('plugin:nope|run')],
      ['plugin:fs|exists"\n<x>', {}, REFUSED('plugin:fs|exists"\n<x>')],
      ['plugin:tray|new', {}, 'plugin:tray|new is not supported on this platform'],
      ['plugin:updater|check', {}, 'plugin:updater|check is not supported on this platform'],
    ])('the command %j is refused with its text', async (command, args, text) => {
      expect(await callHost(app.driver, command, args)).toEqual({ ok: false, error: text });
    });

    it('drops a request with a wrong invoke key before any command runs', async () => {
      const target = join(work, 'never.txt');
      const outcome = await inPage<string>(
        app.driver,
        `return fetch('ipc://localhost/' + encodeURIComponent('plugin:fs|write_text_file'), {
           method: 'POST', body: JSON.stringify({ path: args[0], contents: 'x' }),
           headers: { 'Content-Type': 'application/json', 'Velmora-Invoke-Key': 'not-the-key' },
         }).then(() => 'answered', () => 'failed');`,
        target,
      );
      expect(outcome).toBe('failed');
      expect(existsSync(target)).toBe(false);
    });

    it('lets the file-system commands reach any folder after the set-up step', async () => {
      const file = join(work, 'sub', '说明.txt');
      await inPage(app.driver, `await fw.fs.mkdir(args[0], { recursive: true }); await fw.fs.writeTextFile(args[1], '水印');`, join(work, 'sub'), file);
      expect(readFileSync(file, 'utf8')).toBe('水印');
      expect(await inPage(app.driver, `return fw.fs.readTextFile(args[0]);`, file)).toBe('水印');
      expect(await inPage(app.driver, `const s = await fw.fs.stat(args[0]); return [s.isFile, s.size];`, file)).toEqual([true, 6]);
    });
  });

  describe('the window', () => {
    it('sizes and places the real window and reports it back', async () => {
      const current = () => inPage<Geometry>(app.driver, 'const w = fw.windowApi.getCurrentWindow(); return { size: await w.innerSize(), pos: await w.outerPosition() };');
      // GTK draws the window's resize margins inside the X window; sizes and
      // positions on the bridge are those of the window without them.
      const start = await current();
      const g0 = geometry(app);
      const margin = { left: start.pos.x - g0.x, top: start.pos.y - g0.y, width: g0.width - start.size.width, height: g0.height - start.size.height };
      for (const m of Object.values(margin)) expect(m >= 0 && m < 64, JSON.stringify(margin)).toBe(true);

      await inPage(app.driver, `await fw.windowApi.getCurrentWindow().setSize({ type: 'Logical', width: 1000, height: 700 });`);
      await waitFor('the new size', () => geometry(app).width === 1000 + margin.width && geometry(app).height === 700 + margin.height);
      await inPage(app.driver, `await fw.windowApi.getCurrentWindow().setPosition({ type: 'Physical', x: 50, y: 60 });`);
      await waitFor('the new position', () => geometry(app).x === 50 - margin.left && geometry(app).y === 60 - margin.top);
      expect(await current()).toEqual({ size: { width: 1000, height: 700 }, pos: { x: 50, y: 60 } });
      expect(await app.driver.executeScript('return [innerWidth, innerHeight]')).toEqual([1000, 700]);

      const reported = await inPage<Record<string, unknown>>(
        app.driver,
        `const w = fw.windowApi.getCurrentWindow();
         return { outer: await w.outerSize(), scale: await w.scaleFactor(), monitor: await w.currentMonitor(),
                  all: await w.availableMonitors() };`,
      );
      expect(reported.outer).toEqual({ width: 1000, height: 700 });
      expect(reported.scale).toBe(1);
      expect(reported.monitor).toMatchObject({ size: { width: 1920, height: 1200 }, position: { x: 0, y: 0 }, scaleFactor: 1 });
      expect(reported.all).toHaveLength(1);
    });

    it('never lets the page get smaller than the minimum size', async () => {
      await inPage(app.driver, `await fw.windowApi.getCurrentWindow().setSize({ type: 'Logical', width: 300, height: 200 });`);
      // Stuck above the minimum or gone below it, the page never shows 900 x 640.
      await waitFor('the page at the minimum size', async () => {
        const [w, h] = await app.driver.executeScript<[number, number]>('return [innerWidth, innerHeight]');
        return w === 900 && h === 640;
      });
      expect(await inPage(app.driver, 'return fw.windowApi.getCurrentWindow().innerSize();')).toEqual({ width: 900, height: 640 });
    });

    it('maximises and restores, and the page hears of it', async () => {
      await inPage(
        app.driver,
        `window.__resized = []; await fw.windowApi.getCurrentWindow().onResized((s) => window.__resized.push(s));`,
      );
      await inPage(app.driver, `await fw.windowApi.getCurrentWindow().toggleMaximize();`);
      await waitFor('maximised', () => netState(app).includes('_NET_WM_STATE_MAXIMIZED_VERT'));
      await waitFor('the resize event', async () =>
        (await app.driver.executeScript<{ width: number }[]>('return window.__resized')).some((s) => s.width === 1920));
      expect(await inPage(app.driver, `return fw.windowApi.getCurrentWindow().isMaximized();`)).toBe(true);
      await inPage(app.driver, `await fw.windowApi.getCurrentWindow().toggleMaximize();`);
      await waitFor('restored', () => !netState(app).includes('_NET_WM_STATE_MAXIMIZED_VERT'));
      expect(await inPage(app.driver, `return fw.windowApi.getCurrentWindow().isMaximized();`)).toBe(false);
    });

    it('moves with the pointer once the page starts a drag', async () => {
      await inPage(
        app.driver,
        `window.__dragStarted = false;
         document.addEventListener('mousedown', () => {
           fw.windowApi.getCurrentWindow().startDragging().then(() => { window.__dragStarted = true; });
         }, { once: true, capture: true });`,
      );
      const before = geometry(app);
      x11(app, 'xdotool', ['mousemove', String(before.x + 300), String(before.y + 200)]);
      x11(app, 'xdotool', ['mousedown', '1']);
      // The button stays down until the page's request reached the host, as a
      // person's would while the web process catches up.
      await waitFor('the drag to start', () => app.driver.executeScript<boolean>('return window.__dragStarted'));
      // The window manager takes the pointer a moment after the host asked it
      // to; a move before that reaches the page instead. Nudge until the
      // window follows, then finish the move.
      let nudge = 0;
      await waitFor('the window manager to take the drag', () => {
        nudge = nudge === 0 ? 1 : 0;
        x11(app, 'xdotool', ['mousemove', String(before.x + 330 + nudge), String(before.y + 220)]);
        return geometry(app).x !== before.x;
      });
      for (let i = 2; i <= 5; i++) {
        x11(app, 'xdotool', ['mousemove', String(before.x + 300 + i * 30), String(before.y + 200 + i * 20)]);
      }
      x11(app, 'xdotool', ['mouseup', '1']);
      await waitFor('the moved window', () => {
        const after = geometry(app);
        return after.x === before.x + 150 && after.y === before.y + 100;
      });
    });

    it('minimises', async () => {
      await inPage(app.driver, `await fw.windowApi.getCurrentWindow().minimize();`);
      await waitFor('minimised', () => netState(app).includes('_NET_WM_STATE_HIDDEN'));
      expect(await inPage(app.driver, `return fw.windowApi.getCurrentWindow().isMinimized();`)).toBe(true);
      x11(app, 'xdotool', ['windowactivate', '--sync', mainWindowId(app)]);
      await waitFor('shown again', () => !netState(app).includes('_NET_WM_STATE_HIDDEN'));
    });
  });

  describe('scripted dialogs', () => {
    it('answer confirm, open, save and message, and log what was asked', async () => {
      const before = scriptedDialogLog(script).length;
      writeFileSync(script, JSON.stringify([{ ask: true }, { open: ['/p/A.JPG', '/p/b.png'] }, { save: '/p/out.png' }, { message: null }, { ask: false }]));
      const replies = await inPage<unknown[]>(
        app.driver,
        `return [
           await fw.dialog.confirm('删除这些图片吗？', { title: '清空', kind: 'warning' }),
           await fw.dialog.open({ multiple: true, filters: [{ name: '图片', extensions: ['jpg', 'png'] }] }),
           await fw.dialog.save({ defaultPath: '/p/x.png' }),
           await fw.dialog.message('完成'),
           await fw.dialog.ask('继续？'),
         ];`,
      );
      expect(replies).toEqual([true, ['/p/A.JPG', '/p/b.png'], '/p/out.png', null, false]);
      const asked = scriptedDialogLog(script).slice(before);
      expect(asked.map((d) => d.kind)).toEqual(['ask', 'open', 'save', 'message', 'ask']);
      expect(asked[0]).toMatchObject({ title: '清空', level: 'warning', message: '删除这些图片吗？', okLabel: '_OK', cancelLabel: '_Cancel' });
      expect(asked[1]).toMatchObject({ multiple: true, directory: false, filters: [{ name: '图片', extensions: ['jpg', 'png'] }] });
      expect(asked[2]).toMatchObject({ defaultPath: '/p/x.png' });
      expect(asked[3]).toMatchObject({ title: 'Velmora', level: 'info', message: '完成' });
      expect(asked[4]).toMatchObject({ okLabel: '_Yes', cancelLabel: '_No' });
    });

    it('make alert a message that does not wait and confirm a question answered by a promise', async () => {
      const before = scriptedDialogLog(script).length;
      writeFileSync(script, JSON.stringify([{ message: null }, { ask: true }]));
      const result = await inPage<[unknown, boolean, unknown]>(
        app.driver,
        `const a = window.alert('已保存');
         const c = window.confirm('覆盖吗？');
         return [a === undefined ? 'undefined' : a, c instanceof Promise, await c];`,
      );
      expect(result).toEqual(['undefined', true, true]);
      await waitFor('both dialogs', () => scriptedDialogLog(script).length === before + 2);
      expect(scriptedDialogLog(script).slice(before).map((d) => [d.kind, d.message])).toEqual([['message', '已保存'], ['ask', '覆盖吗？']]);
    });
  });

  describe('shell', () => {
    it('opens web addresses with the desktop opener and refuses other targets', async () => {
      expect(await callHost(app.driver, 'plugin:shell|open', { path: 'https://velmora.app/help' })).toEqual({ ok: true, value: null });
      await waitFor('the opener', () => existsSync(opened) && readFileSync(opened, 'utf8').includes('https://velmora.app/help'));
      expect(await callHost(app.driver, 'plugin:shell|open', { path: 'file:///etc/passwd' }))
        .toEqual({ ok: false, error: 'the target is not allowed to be opened: file:///etc/passwd' });
    });

    it('sends a click on a target="_blank" link to the opener instead of navigating', async () => {
      await app.driver.executeScript(
        `const a = document.createElement('a'); a.id = 'e2e-link'; a.href = 'https://velmora.app/blank-link'; a.target = '_blank';
         a.textContent = 'link'; a.style.cssText = 'position:fixed;left:10px;top:200px;z-index:99999;font-size:30px';
         document.body.appendChild(a);`,
      );
      await app.driver.findElement(By.id('e2e-link')).click();
      await waitFor('the opener', () => existsSync(opened) && readFileSync(opened, 'utf8').includes('https://velmora.app/blank-link'));
      expect(await app.driver.executeScript('return location.origin')).toBe('app://localhost');
    });
  });

  describe('http', () => {
    it('fetches inside the scope and refuses other hosts', async () => {
      const ok = await inPage<{ status: number; text: string; header: string | null }>(
        app.driver,
        `const r = await fw.http.fetch(args[0]); return { status: r.status, text: await r.text(), header: r.headers.get('X-Path') };`,
        `${origin}/velmora/velmora-update/raw/master/update.json`,
      );
      expect(ok).toEqual({ status: 200, text: '{"version":"9.9.9"}', header: '/velmora/velmora-update/raw/master/update.json' });
      const posted = await inPage<{ status: number; text: string }>(
        app.driver,
        `const r = await fw.http.fetch(args[0], { method: 'POST', body: '启动报告', headers: { 'Content-Type': 'text/plain' } });
         return { status: r.status, text: await r.text() };`,
        `${origin}/report`,
      );
      expect(posted).toEqual({ status: 200, text: 'POST 启动报告' });
      const other = origin.replace('127.0.0.1', 'localhost') + '/x';
      await expect(inPage(app.driver, `return fw.http.fetch(args[0]);`, other)).rejects.toThrow(
        `url not allowed on the configured scope: ${other}`,
      );
    });
  });

  describe('fonts and app', () => {
    it('lists the installed Noto CJK family and names the app', async () => {
      const families = await inPage<string[]>(app.driver, `return (await fw.fonts.queryLocalFonts()).map((f) => f.family);`);
      expect(families).toContain('Noto Sans CJK SC');
      expect(await inPage(app.driver, `return [await fw.app.getName(), await fw.app.getVersion(), await fw.app.getIdentifier()];`))
        .toEqual(['Velmora', '1.5.2', 'com.velmora.desk']);
    });
  });
});

describe('real GTK dialogs', () => {
  let app: AppSession;
  const work = mkdtempSync(join(tmpdir(), 'velmora-real-dialogs-'));

  beforeAll(async () => {
    app = await launchApp();
  });
  afterAll(async () => {
    await app?.stop();
    rmSync(work, { recursive: true, force: true });
  });

  async function dialogWindow(title: string): Promise<string> {
    return waitFor(`the dialog "${title}"`, () => {
      try {
        return x11(app, 'xdotool', ['search', '--name', `^${title}$`]).trim().split('\n')[0];
      } catch {
        return null;
      }
    });
  }

  /** Keys go to the dialog only once the window manager gave it the focus. */
  async function activate(id: string): Promise<void> {
    await waitFor('the dialog to take the focus', () => {
      x11(app, 'xdotool', ['windowactivate', '--sync', id]);
      return x11(app, 'xdotool', ['getactivewindow']).trim() === id;
    });
  }

  it('asks a question that a person answers with the keyboard', async () => {
    await app.driver.executeScript(
      `window.__answer = 'pending';
       window.__velmoraTest.dialog.confirm('继续吗？', { title: 'E2E Question' }).then((v) => { window.__answer = v; });`,
    );
    const id = await dialogWindow('E2E Question');
    await activate(id);
    x11(app, 'xdotool', ['key', 'Return']);
    await waitFor('the answer', async () => (await app.driver.executeScript('return window.__answer')) === true);
  });

  it('opens a file chosen by typing its path', async () => {
    const file = join(work, 'IMG_0001.JPG');
    writeFileSync(file, 'x');
    await app.driver.executeScript(
      `window.__chosen = 'pending';
       window.__velmoraTest.dialog.open({ title: 'E2E Open', defaultPath: arguments[0], filters: [{ name: 'Images', extensions: ['jpg'] }] })
         .then((v) => { window.__chosen = v; });`,
      work,
    );
    const id = await dialogWindow('E2E Open');
    await activate(id);
    x11(app, 'xdotool', ['key', 'ctrl+l']);
    await sleep(300);
    x11(app, 'xdotool', ['type', '--delay', '20', file]);
    await sleep(300);
    x11(app, 'xdotool', ['key', 'Return']);
    await waitFor('the chosen file', async () => (await app.driver.executeScript('return window.__chosen')) === file);
  });

  it('closes the window from the page, which ends the app', async () => {
    // Later, so the WebDriver call returns before the page goes away.
    await app.driver.executeScript(`setTimeout(() => window.__velmoraTest.windowApi.getCurrentWindow().close(), 300);`);
    // GTK's hidden leader window goes only when the process ends.
    await waitFor('no window of the app', () => {
      try {
        x11(app, 'xdotool', ['search', '--name', '^Velmora$']);
        return false;
      } catch {
        return true;
      }
    });
  });
});
