// The byte channel of the web-process extension in the real app: large
// bodies and replies arrive byte for byte, concurrent transfers stay apart,
// nothing goes over ipc:// while the channel is there, and only our top
// frame can reach it.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createHash, randomBytes } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { callHost, launchApp, type AppSession } from './harness';

const MB = 1_000_000;

/** The same bytes the page's `pattern` makes. */
function pattern(n: number, seed: number): Buffer {
  const b = Buffer.alloc(n);
  for (let i = 0; i < n; i++) b[i] = (Math.imul(i ^ seed, 2654435761) >>> 24) & 255;
  return b;
}

const sha256 = (b: Buffer) => createHash('sha256').update(b).digest('hex');

// Installed once per page: the byte pattern, a SHA-256 helper, and a count
// of ipc:// fetches so a silent fallback cannot pass for the channel.
const PAGE_HELPERS = `
  if (!window.__bytesTest) {
    let fetches = 0;
    const original = window.fetch;
    window.fetch = function (url, ...rest) {
      if (String(url).startsWith('ipc:')) fetches++;
      return original.call(this, url, ...rest);
    };
    window.__bytesTest = {
      ipcFetches: () => fetches,
      pattern(n, seed) {
        const u = new Uint8Array(n);
        for (let i = 0; i < n; i++) u[i] = (Math.imul(i ^ seed, 2654435761) >>> 24) & 255;
        return u;
      },
      async sha256(buf) {
        const d = new Uint8Array(await crypto.subtle.digest('SHA-256', buf));
        return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
      },
    };
  }`;

async function inPage<T>(app: AppSession, body: string, ...args: unknown[]): Promise<T> {
  return app.driver.executeAsyncScript<T>(
    `${PAGE_HELPERS}
     const done = arguments[arguments.length - 1];
     const args = Array.prototype.slice.call(arguments, 0, -1);
     (async (...args) => { ${body} })(...args).then((v) => done({ ok: true, v }), (e) => done({ ok: false, e: String(e) }));`,
    ...args,
  ).then((r) => {
    const reply = r as unknown as { ok: boolean; v: T; e: string };
    if (!reply.ok) throw new Error(reply.e);
    return reply.v;
  });
}

describe.each([
  ['the shared area', {}],
  // Zones of 256 KiB: bodies past it travel in sealed memfds of their own.
  ['memfds of their own when the area is too small', { VELMORA_TEST_BYTES_ZONES_KIB: '256,256' }],
])('bytes over the channel, through %s', (_name, env: Record<string, string>) => {
  let app: AppSession;
  const dir = mkdtempSync(join(tmpdir(), 'velmora-bytes-'));

  beforeAll(async () => {
    app = await launchApp({ env });
    await app.driver.manage().setTimeouts({ script: 120_000 });
  });
  afterAll(async () => {
    await app?.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  it('has the channel in the page', async () => {
    expect(await app.driver.executeScript('return typeof window.__VELMORA_CHANNEL__?.invoke')).toBe('function');
  });

  it('writes 40 MB and reads 30 MB back byte for byte without touching ipc://', async () => {
    const out = join(dir, 'export 导出.bin');
    const photo = join(dir, 'photo.bin');
    const photoBytes = randomBytes(30 * MB);
    writeFileSync(photo, photoBytes);

    const r = await inPage<{ written: boolean; isBuffer: boolean; length: number; digest: string; fetches: number }>(
      app,
      `const [out, photo] = args;
       const t = window.__velmoraTest.commands, h = window.__bytesTest;
       const before = h.ipcFetches();
       const written = await t.writeFileContent(out, h.pattern(40e6, 11));
       const buf = await t.readFileBinary(photo);
       return { written, isBuffer: buf instanceof ArrayBuffer, length: buf.byteLength,
                digest: await h.sha256(buf), fetches: h.ipcFetches() - before };`,
      out,
      photo,
    );
    expect(r).toEqual({ written: true, isBuffer: true, length: 30 * MB, digest: sha256(photoBytes), fetches: 0 });
    expect(readFileSync(out).equals(pattern(40 * MB, 11))).toBe(true);
  });

  it('takes a lent body off the page thread and writes replies into a lent buffer', async () => {
    const out = join(dir, 'lent.bin');
    const photo = join(dir, 'lent-photo.bin');
    const photoBytes = randomBytes(12 * MB);
    writeFileSync(photo, photoBytes);
    // Past the upload zone a lent body goes in a memfd of its own, filled off the page thread too.
    const past = join(dir, 'lent-past-zone.bin');
    const r = await inPage<Record<string, unknown>>(
      app,
      `const [out, photo, past] = args;
       const t = window.__velmoraTest, h = window.__bytesTest;
       const before = h.ipcFetches();
       const written = await t.invoke('write_file_content', { filePath: out, data: h.pattern(20e6, 21) }, { lend: true });
       const pastWritten = await t.invoke('write_file_content', { filePath: past, data: h.pattern(110e6, 22) }, { lend: true });
       const read = (into) => t.invoke('read_file_binary', { filePath: photo }, { into });
       const lent = new Uint8Array(16e6).fill(0xee);
       const fits = await read(lent);
       const small = await read(new Uint8Array(1e6));
       const gone = new Uint8Array(16e6);
       structuredClone(gone.buffer, { transfer: [gone.buffer] });
       const detached = await read(gone);
       return {
         written,
         pastWritten,
         fits: [fits instanceof Uint8Array && fits.buffer === lent.buffer, fits.byteLength, await h.sha256(fits.slice())],
         rest: lent.subarray(12e6).every((b) => b === 0xee),
         small: [small instanceof ArrayBuffer, await h.sha256(small)],
         detached: [detached instanceof ArrayBuffer, await h.sha256(detached)],
         fetches: h.ipcFetches() - before,
       };`,
      out,
      photo,
      past,
    );
    const digest = sha256(photoBytes);
    expect(r).toEqual({
      written: true,
      pastWritten: true,
      fits: [true, 12 * MB, digest],
      rest: true,
      small: [true, digest],
      detached: [true, digest],
      fetches: 0,
    });
    expect(readFileSync(out).equals(pattern(20 * MB, 21))).toBe(true);
    expect(readFileSync(past).equals(pattern(110 * MB, 22))).toBe(true);
  });

  it('keeps concurrent transfers apart', async () => {
    // Sizes straddle the inline limit (64 KiB) and the small area, seeds differ.
    const writes = [70_000, 300_000, 3 * MB, 9 * MB, 1_000, 6 * MB].map((size, k) => ({
      path: join(dir, `w${k}.bin`),
      size,
      seed: 100 + k,
    }));
    const reads = [65_537, 2 * MB, 12 * MB, 500_000, 5 * MB].map((size, k) => {
      const bytes = randomBytes(size);
      const path = join(dir, `r${k}.bin`);
      writeFileSync(path, bytes);
      return { path, digest: sha256(bytes) };
    });
    const r = await inPage<{ written: unknown[]; digests: string[]; stats: unknown; fetches: number }>(
      app,
      `const [writes, reads] = args;
       const t = window.__velmoraTest.commands, h = window.__bytesTest;
       const before = h.ipcFetches();
       const [written, digests, stats] = await Promise.all([
         Promise.all(writes.map((w) => t.writeFileContent(w.path, h.pattern(w.size, w.seed)))),
         Promise.all(reads.map((p) => t.readFileBinary(p.path).then((b) => h.sha256(b)))),
         Promise.all(reads.map((p) => t.getFileStats(p.path))),
       ]);
       return { written, digests, stats: stats.map((s) => s.size), fetches: h.ipcFetches() - before };`,
      writes,
      reads,
    );
    expect(r.fetches).toBe(0);
    expect(r.written).toEqual(writes.map(() => true));
    expect(r.digests).toEqual(reads.map((x) => x.digest));
    expect(r.stats).toEqual([65_537, 2 * MB, 12 * MB, 500_000, 5 * MB]);
    for (const w of writes) expect(readFileSync(w.path).equals(pattern(w.size, w.seed)), w.path).toBe(true);
  });
});

describe('the channel keeps the bridge contract and stays in our top frame', () => {
  let app: AppSession;
  const dir = mkdtempSync(join(tmpdir(), 'velmora-bytes-contract-'));

  beforeAll(async () => {
    app = await launchApp();
  });
  afterAll(async () => {
    await app?.stop();
    rmSync(dir, { recursive: true, force: true });
  });

  it.each([
    ['an unknown command', 'foo', {}, 'Command foo not found'],
    ['a missing file', 'read_file_binary', { filePath: '/no/such/file.jpg' }, 'File not found: /no/such/file.jpg'],
    ['a folder', 'read_file_content', { filePath: '/' }, 'Path is a directory: /'],
    [
      'a missing key',
      'write_file_content',
      { filePath: '/tmp/x' },
      'invalid args `data` for command `write_file_content`: command write_file_content missing required key data',
    ],
  ])('rejects %s with the host text', async (_what, command, args, text) => {
    expect(await callHost(app.driver, command, args)).toEqual({ ok: false, error: text });
  });

  it('keeps the reply forms, and takes bytes as numbers, views and Blobs', async () => {
    const file = join(dir, 'small.bin');
    writeFileSync(file, Buffer.from([0, 1, 2, 254, 255]));
    const r = await inPage<Record<string, unknown>>(
      app,
      `const [file, dir] = args;
       const t = window.__velmoraTest;
       await t.commands.writeFileContent(dir + '/numbers.bin', [9, 8, 7]);
       // Past the inline limit: this JSON body travels through the shared area.
       await t.commands.writeFileContent(dir + '/many-numbers.bin', Array.from(window.__bytesTest.pattern(100000, 3)));
       const content = await t.commands.readFileContent(file);
       const raw = await t.invoke('read_file_binary', { filePath: file });
       const big = await t.invoke('read_directory', { folderPath: dir });
       return { stats: await t.commands.getFileStats(file), content: Array.from(content), contentIsBytes: content instanceof Uint8Array,
                raw: raw instanceof ArrayBuffer ? Array.from(new Uint8Array(raw)) : 'not a buffer', entries: big.length,
                blob: await t.commands.writeFileContent(dir + '/blob.bin', new Blob([new Uint8Array([5, 6])])) };`,
      file,
      dir,
    );
    expect(r).toEqual({
      stats: { size: 5, is_file: true, is_dir: false },
      content: [0, 1, 2, 254, 255],
      contentIsBytes: true,
      raw: [0, 1, 2, 254, 255],
      entries: 3,
      blob: true,
    });
    expect([...readFileSync(join(dir, 'numbers.bin'))]).toEqual([9, 8, 7]);
    expect(readFileSync(join(dir, 'many-numbers.bin')).equals(pattern(100_000, 3))).toBe(true);
    expect([...readFileSync(join(dir, 'blob.bin'))]).toEqual([5, 6]);
  });

  it('copies a partial view of a larger buffer, not the whole buffer', async () => {
    const file = join(dir, 'view.bin');
    const ok = await inPage<boolean>(
      app,
      `const whole = window.__bytesTest.pattern(3e6, 5);
       return window.__velmoraTest.commands.writeFileContent(args[0], whole.subarray(1e6 + 3, 2e6));`,
      file,
    );
    expect(ok).toBe(true);
    expect(readFileSync(file).equals(pattern(3 * MB, 5).subarray(MB + 3, 2 * MB))).toBe(true);
  });

  it('refuses a caller without the launch key before anything reaches the host', async () => {
    const r = await inPage<string>(
      app,
      `try {
         window.__VELMORA_CHANNEL__.invoke('get_model_dir', { 'Velmora-Invoke-Key': 'guess' }, '{}', () => {});
         return 'sent';
       } catch (e) { return String(e); }`,
    );
    expect(r).toMatch(/refused/);
  });

  it('cannot be replaced by page scripts', async () => {
    const r = await app.driver.executeScript(
      `const before = window.__VELMORA_CHANNEL__;
       try { window.__VELMORA_CHANNEL__ = { invoke() {} }; } catch (e) {}
       try { delete window.__VELMORA_CHANNEL__; } catch (e) {}
       return window.__VELMORA_CHANNEL__ === before;`,
    );
    expect(r).toBe(true);
  });

  it('is not given to child frames, even of our own origin', async () => {
    const r = await inPage<{ child: string; childIpc: string; blank: string }>(
      app,
      `const a = document.createElement('iframe');
       a.src = '/index.html?child';
       const loaded = new Promise((resolve) => { a.onload = resolve; });
       document.body.appendChild(a);
       // A frame without a source holds an about:blank document of our origin at once.
       const b = document.createElement('iframe');
       document.body.appendChild(b);
       await loaded;
       const out = { child: typeof a.contentWindow.__VELMORA_CHANNEL__, childIpc: typeof a.contentWindow.__VELMORA_IPC__,
                     blank: typeof b.contentWindow.__VELMORA_CHANNEL__ };
       a.remove(); b.remove();
       return out;`,
    );
    expect(r).toEqual({ child: 'undefined', childIpc: 'undefined', blank: 'undefined' });
  });
});
