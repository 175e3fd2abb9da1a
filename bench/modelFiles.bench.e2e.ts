// A big model file in the real app, each figure beside its command-line
// reference in the same run:
// - the check a download makes (read the file back, SHA-256 in the page)
//   beside `sha256sum` of the same file;
// - a download through the road the model dialog uses (registry replaced so
//   the digest matches) beside `curl -o` from the same loopback server, with
//   the page's longest frame gap.
// The host's transfer alone is timed too, to show where the time goes.
// Prints tables; asserts only that the app's digest and download succeeded.
//   VELMORA_BINARY=… npx vitest run --config vitest.bench.config.ts bench/modelFiles.bench.e2e.ts
import { createHash, randomBytes } from 'node:crypto';
import { execFile, execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { launchApp, type AppSession } from '../tests/e2e/harness';

const SIZE = 192 * 1024 * 1024;
const ROUNDS = 3;
const ID = 'realesr_general_x4v3';
const FILE = 'realesr_general_x4v3.onnx';

const work = mkdtempSync(join(tmpdir(), 'velmora-modelfiles-bench-'));
const bytes = randomBytes(SIZE);
const digest = createHash('sha256').update(bytes).digest('hex');
let models = '';
let server: Server;
let origin = '';
let served = 0;
let app: AppSession;

const load = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const mbps = (ms: number) => SIZE / 1e6 / (ms / 1000);

beforeAll(async () => {
  server = createServer((req, res) => {
    if (req.url !== `/primary/${FILE}`) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(SIZE) });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    served++;
    res.end(bytes);
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const addr = server.address();
  origin = `http://127.0.0.1:${typeof addr === 'object' && addr ? addr.port : 0}`;

  const home = mkdtempSync(join(tmpdir(), 'velmora-modelfiles-bench-home-'));
  models = join(home, '.local/share/com.velmora.desk/models');
  mkdirSync(models, { recursive: true });
  writeFileSync(join(models, FILE), bytes);
  writeFileSync(
    join(work, 'models.json'),
    JSON.stringify({ mirrorBase: `${origin}/mirror/`, models: [{ id: ID, file: FILE, sizeBytes: SIZE, sha256: digest, url: `${origin}/primary/${FILE}` }] }),
  );
  app = await launchApp({ home, env: { VELMORA_TEST_MODELS: join(work, 'models.json') } });
  await app.driver.manage().setTimeouts({ script: 280_000 });
});

afterAll(async () => {
  await app?.stop();
  server?.closeAllConnections();
  await new Promise((r) => server?.close(r));
  rmSync(work, { recursive: true, force: true });
});

it('verifying the file: the app beside sha256sum', async () => {
  const path = join(models, FILE);
  execFileSync('sha256sum', [path]); // both read from the page cache from here on
  const rows: string[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const t0 = performance.now();
    const out = execFileSync('sha256sum', [path], { encoding: 'utf8' });
    const refMs = performance.now() - t0;
    expect(out.split(' ')[0]).toBe(digest);
    const inApp = await app.driver.executeAsyncScript<{ ms: number; readMs: number; digest: string; readFrameGapMs: number; hashFrameGapMs: number }>(
      `const [id, done] = arguments;
       window.__VELMORA_TEST__.ai.verifyInPage(id).then(done, (e) => done({ error: String(e) }));`,
      ID,
    );
    expect(inApp.digest).toBe(digest);
    rows.push(
      `| ${i + 1} | ${inApp.ms.toFixed(0)} (read ${inApp.readMs.toFixed(0)}, hash ${(inApp.ms - inApp.readMs).toFixed(0)}) | ${refMs.toFixed(0)} | ${(inApp.ms / refMs).toFixed(2)} | ${inApp.readFrameGapMs.toFixed(0)} / ${inApp.hashFrameGapMs.toFixed(0)} | ${load()} |`,
    );
  }
  console.log(
    [`verify ${SIZE} bytes`, '| round | app ms | sha256sum ms | ratio (target ≤ 3) | longest frame gap ms, read / hash | uptime |', '|---|---|---|---|---|---|', ...rows].join('\n'),
  );
});

it('downloading the file: the app beside curl -o from the same server', async () => {
  const rows: string[] = [];
  const ratios: number[] = [];
  const curlOut = join(work, 'curl.bin');
  for (let i = 0; i < ROUNDS; i++) {
    rmSync(curlOut, { force: true });
    // Asynchronous: the server answering curl lives in this process.
    const t0 = performance.now();
    await promisify(execFile)('curl', ['-sS', '--fail', '-o', curlOut, `${origin}/primary/${FILE}`]);
    const curlMs = performance.now() - t0;
    expect(statSync(curlOut).size).toBe(SIZE);
    rmSync(curlOut, { force: true });

    const before = served;
    const inApp = await app.driver.executeAsyncScript<{ ms: number; value: { ok: boolean; error?: string }; longestFrameGapMs: number }>(
      `const [id, done] = arguments;
       const t0 = performance.now();
       window.__VELMORA_TEST__.ai.download(id).then((r) => done({ ...r, ms: performance.now() - t0 }), (e) => done({ error: String(e) }));`,
      ID,
    );
    expect(inApp.value).toMatchObject({ ok: true });
    expect(served).toBe(before + 1);
    // The same transfer without the read-back and digest check.
    const raw = await app.driver.executeAsyncScript<{ ms: number; longestFrameGapMs: number; progressEvents: number }>(
      `const [id, done] = arguments;
       window.__VELMORA_TEST__.ai.transferOnly(id).then(done, (e) => done({ error: String(e) }));`,
      ID,
    );
    expect(served).toBe(before + 2);
    const share = mbps(inApp.ms) / mbps(curlMs);
    ratios.push(share);
    rows.push(
      `| ${i + 1} | ${inApp.ms.toFixed(0)} (${mbps(inApp.ms).toFixed(0)} MB/s) | ${curlMs.toFixed(0)} (${mbps(curlMs).toFixed(0)} MB/s) | ${(share * 100).toFixed(0)} % | ${inApp.longestFrameGapMs.toFixed(0)} | ${raw.ms.toFixed(0)} (${((mbps(raw.ms) / mbps(curlMs)) * 100).toFixed(0)} %), gap ${raw.longestFrameGapMs.toFixed(0)}, ${raw.progressEvents} progress events | ${load()} |`,
    );
  }
  console.log(
    [
      `download ${SIZE} bytes (the app's time includes its read-back and digest check)`,
      '| round | app ms | curl -o ms | app throughput / curl (target ≥ 70 %) | longest frame gap ms (target ≤ 50) | host transfer alone ms (share of curl), frame gap, events | uptime |',
      '|---|---|---|---|---|---|---|',
      ...rows,
      `median share: ${(median(ratios) * 100).toFixed(0)} %`,
    ].join('\n'),
  );
});
