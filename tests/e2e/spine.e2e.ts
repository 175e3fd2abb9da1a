import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { callHost, launchApp, type AppSession } from './harness';

describe('the app starts and answers commands', () => {
  let app: AppSession;
  const dir = mkdtempSync(join(tmpdir(), 'velmora-spine-'));

  beforeAll(async () => {
    app = await launchApp();
  });
  afterAll(async () => {
    await app?.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  it('opens an undecorated 1255x1073 window titled Velmora', async () => {
    expect(await app.driver.getTitle()).toBe('Velmora');
    const rect = await app.driver.manage().window().getRect();
    expect([rect.width, rect.height]).toEqual([1255, 1073]);
    const x = { env: { ...process.env, DISPLAY: app.display } };
    // GTK also maps a 10x10 leader window named after the program: take the titled one.
    const ids = execFileSync('xdotool', ['search', '--name', 'Velmora'], x).toString().trim().split('\n');
    const hints = ids
      .map((id) => execFileSync('xprop', ['-id', id, 'WM_NAME', '_MOTIF_WM_HINTS'], x).toString())
      .find((props) => props.includes('WM_NAME(STRING) = "Velmora"'));
    // MWM_HINTS_DECORATIONS set with no decorations: flags 2, decorations 0.
    expect(hints).toMatch(/= 0x2, 0x0, 0x0/);
  });

  it('serves every reply with the isolation headers and the page with its policy', async () => {
    const headers = await app.driver.executeAsyncScript<Record<string, Record<string, string | null>>>(
      `const done = arguments[0];
       const pick = (r) => ({ coep: r.headers.get('Cross-Origin-Embedder-Policy'), coop: r.headers.get('Cross-Origin-Opener-Policy'),
                              csp: r.headers.get('Content-Security-Policy'), type: r.headers.get('Content-Type') });
       const script = document.querySelector('script[type=module]').src;
       Promise.all([fetch('/'), fetch(script + '?x=1#frag'), fetch('/no/such/page')])
         .then(([a, b, c]) => done({ page: pick(a), script: pick(b), unknown: pick(c) }));`,
    );
    for (const reply of Object.values(headers)) {
      expect(reply.coep).toBe('require-corp');
      expect(reply.coop).toBe('same-origin');
    }
    expect(headers.page.csp).toContain("script-src 'self' 'unsafe-eval'");
    expect(headers.page.csp).toContain('connect-src');
    expect(headers.script.type).toBe('text/javascript');
    expect(headers.script.csp).toBeNull();
    expect(headers.unknown.type).toBe('application/octet-stream');
  });

  it('writes a Uint8Array byte for byte and reads it back as an ArrayBuffer', async () => {
    const file = join(dir, 'sub dir', '照片.bin');
    const written = await app.driver.executeAsyncScript<{ ok: boolean; error?: string }>(
      `const [path, done] = arguments;
       const bytes = new Uint8Array(70000); for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7) & 255;
       window.__velmoraTest.commands.writeFileContent(path, bytes).then(() => done({ ok: true }), (e) => done({ ok: false, error: String(e) }));`,
      file,
    );
    expect(written).toEqual({ ok: true });
    const onDisk = readFileSync(file);
    expect(onDisk.length).toBe(70000);
    expect(onDisk.every((b, i) => b === ((i * 7) & 255))).toBe(true);

    const read = await app.driver.executeAsyncScript<{ isBuffer: boolean; length: number; sum: number }>(
      `const [path, done] = arguments;
       window.__velmoraTest.commands.readFileBinary(path).then((buf) => {
         const u = new Uint8Array(buf); let sum = 0; for (const b of u) sum = (sum + b) % 65521;
         done({ isBuffer: buf instanceof ArrayBuffer, length: u.length, sum });
       });`,
      file,
    );
    let sum = 0;
    for (const b of onDisk) sum = (sum + b) % 65521;
    expect(read).toEqual({ isBuffer: true, length: 70000, sum });
  });

  it('rejects unknown commands and bad arguments with the host texts', async () => {
    expect(await callHost(app.driver, 'foo')).toEqual({ ok: false, error: 'Command foo not found' });
    const reply = await callHost(app.driver, 'write_file_content', { filePath: join(dir, 'x.bin'), data: [1, 256] });
    expect(reply.ok).toBe(false);
    expect(reply.error).toMatch(/^invalid args `data` for command `write_file_content`: /);
  });

  it('lists a folder with the host key spelling', async () => {
    writeFileSync(join(dir, 'a.txt'), 'abc');
    const reply = await callHost<{ name: string; isDirectory: boolean; size: number }[]>(app.driver, 'read_directory', { folderPath: dir });
    expect(reply.ok).toBe(true);
    expect(reply.value).toEqual(expect.arrayContaining([
      expect.objectContaining({ name: 'a.txt', isDirectory: false, size: 3 }),
      expect.objectContaining({ name: 'sub dir', isDirectory: true }),
    ]));
  });

  it('never leaves the app origin', async () => {
    // A link or a file dropped outside a drop zone would otherwise replace the interface.
    // Each navigation starts from a task of its own: once the page has run
    // the tasks queued after them and painted a frame, they were made or
    // refused. A page that left never answers, and the script fails.
    const origin = await app.driver.executeAsyncScript<string>(
      `const done = arguments[0];
       location.href = 'file:///etc/hostname';
       const a = document.createElement('a'); a.href = 'http://127.0.0.1:9/'; document.body.append(a); a.click();
       setTimeout(() => requestAnimationFrame(() => setTimeout(() => done(location.origin), 0)), 0);`,
    );
    expect(origin).toBe('app://localhost');
    expect(await app.driver.executeScript('return location.origin')).toBe('app://localhost');
    expect(await app.driver.executeScript('return !!window.__velmoraTest')).toBe(true);
  });

  it('has SharedArrayBuffer for the inference threads', async () => {
    expect(await app.driver.executeScript('return typeof SharedArrayBuffer')).toBe('function');
  });
});
