// The upscale page in the real app, beside the engine alone in the same run:
// - "开始放大" on a 2000 × 1500 photo with the compute stand-in shaped like
//   the general ×4 model (20 tiles), from the click to the comparison on
//   screen (both halves drawn), beside the engine's probe upscaling a
//   picture of the same size into RGBA rows (the model's cost does not
//   depend on the pixels), rounds interleaved; the time each spent in the
//   model's runs and in the phases around them; the page's frame gaps over
//   50 ms during its run; the CPU time of each thread of the app's
//   processes and of the X server during each run (what the page does
//   besides the model: its thread, the host's main thread painting it);
// - the sidebar's PNG export of the 8000 × 6000 result, from the click to the
//   host's answer, beside the host encoder writing the same pixels (already
//   read) to a file.
// Prints medians with ranges and `uptime`; asserts nothing about speed.
//   npx vitest run --config vitest.bench.config.ts bench/upscale-page.bench.e2e.ts
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, unlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { appProcess, launchApp, scriptDialogs, waitFor, type AppSession } from '../tests/e2e/harness';
import { standInModels } from '../tests/e2e/modelStandIns';
import { importPhotos } from '../tests/e2e/processingRoad';
import { clickNav, waitForShell } from '../tests/e2e/shellHelpers';

const ROUNDS = Number(process.env.VELMORA_BENCH_ROUNDS ?? 3);
const work = mkdtempSync(join(tmpdir(), 'velmora-upscale-page-bench-'));
const out = join(work, 'out');
let app: AppSession;
const uptime = () => execFileSync('uptime', { encoding: 'utf8' }).trim();

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const figure = (xs: number[]) => `${median(xs).toFixed(0)} ms (${Math.min(...xs).toFixed(0)}–${Math.max(...xs).toFixed(0)})`;

// CPU time per thread of the app's processes (and the X server), so a run's
// figure says what else the page did while the model ran: /proc counts in
// clock ticks of 10 ms.
const TICK_MS = 1000 / Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());
type CpuSample = Map<string, number>;
const watched: { label: string; pid: number }[] = [];

function xServer(): number | null {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const args = readFileSync(`/proc/${entry}/cmdline`).toString().split('\0');
      // The X server reports its display through a pipe: ours is the one this process started.
      if (/Xvfb$/.test(args[0]) && readFileSync(`/proc/${entry}/stat`).toString().split(') ')[1].split(' ')[1] === String(process.pid)) return Number(entry);
    } catch {
      // Gone, or not ours.
    }
  }
  return null;
}

function cpuNow(): CpuSample {
  const sample: CpuSample = new Map();
  for (const { label, pid } of watched) {
    let tasks: string[] = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tasks) {
      try {
        const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`).toString();
        const open = stat.indexOf('(');
        const close = stat.lastIndexOf(')');
        const fields = stat.slice(close + 2).split(' ');
        // utime and stime: the 14th and 15th fields, the 12th and 13th after the name.
        const ms = (Number(fields[11]) + Number(fields[12])) * TICK_MS;
        const name = Number(tid) === pid ? 'main' : stat.slice(open + 1, close);
        const key = `${label} ${name}`;
        sample.set(key, (sample.get(key) ?? 0) + ms);
      } catch {
        // The thread ended between the listing and the read.
      }
    }
  }
  return sample;
}

/** CPU ms each thread group spent between two samples (threads that ended meanwhile are lost). */
function cpuSpent(before: CpuSample, after: CpuSample): CpuSample {
  const spent: CpuSample = new Map();
  for (const [key, ms] of after) spent.set(key, ms - (before.get(key) ?? 0));
  return spent;
}

/** The groups that spent at least 100 ms in any round, median per round, largest first. */
function cpuTable(rounds: CpuSample[]): string[] {
  const keys = new Set<string>();
  for (const r of rounds) for (const [k, ms] of r) if (ms >= 100) keys.add(k);
  return [...keys]
    .map((k) => [k, median(rounds.map((r) => r.get(k) ?? 0))] as const)
    .sort((a, b) => b[1] - a[1])
    .map(([k, ms]) => `${k}: ${ms.toFixed(0)} ms`);
}

interface JobTimes {
  called: number;
  read: number;
  ranAll: number;
  returned: number;
}
const PHASES = ['to the engine', 'reading', 'tiles', 'after the last tile', 'to the screen'];
/** A run cut at the model job's marks: from the start to the call, reading, the tiles (model and the work between), the end of the job, the rest. */
const phasesOf = (t0: number, end: number, j: JobTimes) => [j.called - t0, j.read - j.called, j.ranAll - j.read, j.returned - j.ranAll, end - j.returned];
const phaseFigures = (rounds: number[][]) => PHASES.map((_, i) => median(rounds.map((r) => r[i])).toFixed(0)).join(' / ') + ' ms';

function inPage<T>(body: string, ...args: unknown[]): Promise<T> {
  return app.driver
    .executeAsyncScript<{ ok: boolean; value?: T; error?: string }>(
      `const done = arguments[arguments.length - 1];
       const args = Array.prototype.slice.call(arguments, 0, -1);
       (async () => { ${body} })().then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: String(e && e.message || e) }));`,
      ...args,
    )
    .then((r) => {
      if (!r.ok) throw new Error(r.error);
      return r.value as T;
    });
}

// The page's frames are counted by requestAnimationFrame around the awaited work.
const FRAME_GAPS = `
  const gaps = { last: performance.now(), longest: 0, on: true, long: [] };
  const tick = (now) => {
    if (now - gaps.last > 50) gaps.long.push([Math.round(now - t0), Math.round(now - gaps.last)]);
    gaps.longest = Math.max(gaps.longest, now - gaps.last);
    gaps.last = now;
    if (gaps.on) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;
const until = `const until = (test) => new Promise((resolve) => { const poll = () => (test() ? resolve() : setTimeout(poll, 2)); poll(); });`;
const button = (scope: string, label: string) =>
  `[...document.querySelectorAll('${scope} button')].find((x) => (x.querySelector('.upscale-card-name') ?? x).textContent.trim() === '${label}')`;

beforeAll(async () => {
  const home = mkdtempSync(join(tmpdir(), 'velmora-upscale-page-bench-home-'));
  const env = standInModels(home, { realesr_general_x4v3: { file: 'realesr_general_x4v3.onnx', source: 'upscale_compute.onnx' } });
  const script = join(work, 'dialogs.json');
  scriptDialogs(script, []);
  app = await launchApp({ home, env: { ...env, VELMORA_TEST_DIALOGS: script } });
  await app.driver.manage().setTimeouts({ script: 1_800_000 });
  await waitForShell(app.driver);
  const photo = join(work, 'photo.png');
  execFileSync('convert', ['-size', '2000x1500', 'xc:gray', '-attenuate', '0.6', '+noise', 'Random', '-depth', '8', photo]);
  await importPhotos(app, script, [photo]);
  for (const [label, pid] of [
    ['host', appProcess(home, '/velmora')],
    ['web', appProcess(home, 'WebKitWebProcess')],
    ['X', xServer()],
  ] as const) {
    if (pid) watched.push({ label, pid });
  }
  mkdirSync(out);
  await app.driver.executeScript(
    `localStorage.setItem('export_settings_upscale', JSON.stringify({ format: 'png', quality: 100, naming: 'default', customSuffix: '', renameBase: '', outputFolder: arguments[0] }))`,
    out,
  );
  await clickNav(app.driver, '无损放大');
  await waitFor('the page', () => app.driver.executeScript<boolean>(`return !!document.querySelector('.upscale-container')`));
  await inPage(`${until} ${button('.upscale-settings', 'AI 模型（更好）')}.click();
    const card = () => document.querySelector('[data-model="realesr_general_x4v3"]');
    await until(() => card()?.textContent.includes('✓ 已安装'));
    card().click();
    await until(() => card().textContent.includes('● 已选中'));`);
}, 600_000);

afterAll(async () => {
  await app?.stop();
  rmSync(work, { recursive: true, force: true });
});

it('AI upscale 2000 × 1500 on the page beside the engine alone; PNG export of the result beside the host encoder', async () => {
  const page: number[] = [];
  const engine: number[] = [];
  const pageModel: number[] = [];
  const engineModel: number[] = [];
  const gaps: number[] = [];
  const longGaps: number[][][] = [];
  const loads: string[] = [];
  const pagePhases: number[][] = [];
  const enginePhases: number[][] = [];
  const pageCpu: CpuSample[] = [];
  const engineCpu: CpuSample[] = [];
  for (let round = 0; round < ROUNDS; round++) {
    let before = cpuNow();
    const alone = await inPage<{ ms: number; modelMs: number; t0: number; end: number }>(`return window.__VELMORA_TEST__.upscale.modelPixels('realesr_general_x4v3', 2000, 1500, 4);`);
    engineCpu.push(cpuSpent(before, cpuNow()));
    enginePhases.push(phasesOf(alone.t0, alone.end, await inPage<JobTimes>(`return window.__VELMORA_TEST__.upscale.lastJobTimes();`)));
    engine.push(alone.ms);
    engineModel.push(alone.modelMs);
    await inPage(`${until}
      const back = ${button('.upscale-header', '重置预览')};
      if (back) back.click();
      await until(() => !document.querySelector('.upscale-half-label') && ${button('.upscale-header', '开始放大')} && !${button('.upscale-header', '开始放大')}.disabled);`);
    before = cpuNow();
    // The comparison is looked for once a frame: polling the page's thread
    // every few milliseconds for half a minute would itself be work beside
    // the model that the engine's run does not have.
    const r = await inPage<{ ms: number; gap: number; t0: number; end: number; long: number[][] }>(`const t0 = performance.now(); ${FRAME_GAPS}
      ${button('.upscale-header', '开始放大')}.click();
      await new Promise((resolve) => {
        // Both halves drawn: a half's canvas has no pixels until its picture comes.
        const shown = () =>
          document.querySelector('.upscale-half-label.is-right')?.textContent === '放大后 8000×6000' &&
          [...document.querySelectorAll('.upscale-compare canvas')].filter((c) => c.width > 0).length === 2;
        const look = () => (shown() ? resolve() : requestAnimationFrame(look));
        requestAnimationFrame(look);
      });
      const end = performance.now();
      gaps.on = false;
      return { ms: end - t0, gap: gaps.longest, t0, end, long: gaps.long };`);
    pageCpu.push(cpuSpent(before, cpuNow()));
    pagePhases.push(phasesOf(r.t0, r.end, await inPage<JobTimes>(`return window.__VELMORA_TEST__.upscale.lastJobTimes();`)));
    page.push(r.ms);
    gaps.push(r.gap);
    longGaps.push(r.long);
    pageModel.push(await inPage<number>(`return window.__VELMORA_TEST__.upscale.lastModelMs();`));
    loads.push(uptime());
  }

  const pagePng: number[] = [];
  const hostPng: number[] = [];
  const written = join(out, 'photo_放大.png');
  for (let round = 0; round < ROUNDS; round++) {
    if (existsSync(written)) unlinkSync(written);
    pagePng.push(
      await inPage<number>(`${until}
        const counts = () => window.__VELMORA_TEST__.commandCounts['plugin:encoder|encode']?.settled ?? 0;
        await until(() => [...document.querySelectorAll('.processing-sidebar button')].every((b) => !b.disabled));
        const before = counts();
        const t0 = performance.now();
        [...document.querySelectorAll('.processing-sidebar button')].find((x) => x.textContent.trim() === '导出当前放大图片').click();
        await until(() => counts() > before);
        return performance.now() - t0;`),
    );
    await waitFor('the written PNG', () => existsSync(written));
    // The same pixels, read once outside the timing, written by the host encoder alone.
    hostPng.push(
      await inPage<number>(
        `const fw = window.__velmoraTest;
         const bitmap = await createImageBitmap(new Blob([await fw.commands.readFileBinary(args[0])]));
         const c = new OffscreenCanvas(bitmap.width, bitmap.height);
         const ctx = c.getContext('2d');
         ctx.drawImage(bitmap, 0, 0);
         bitmap.close();
         const pixels = ctx.getImageData(0, 0, c.width, c.height);
         c.width = 0;
         const t0 = performance.now();
         // Vouched opaque as the page vouches for a model's output: the same encode, without the alpha scan.
         await fw.encodeImageToFile(pixels, 'image/png', 1, args[1], { lendPixels: true, opaque: true });
         return performance.now() - t0;`,
        written,
        join(out, 'reference.png'),
      ),
    );
    loads.push(uptime());
  }

  console.log(
    [
      `upscale page, 2000 × 1500 → 8000 × 6000 through the compute stand-in, ${ROUNDS} rounds (median, range)`,
      `  page, click to comparison on screen: ${figure(page)}`,
      `  engine alone, same size:              ${figure(engine)}`,
      `  page / engine: ${(median(page) / median(engine)).toFixed(2)} (target ≤ 1.10)`,
      `  in the model's runs: page ${figure(pageModel)}, engine ${figure(engineModel)}; the rest: page ${figure(page.map((x, i) => x - pageModel[i]))}, engine ${figure(engine.map((x, i) => x - engineModel[i]))}`,
      `  page's longest frame gap during its runs: ${Math.max(...gaps).toFixed(0)} ms (rounds: ${gaps.map((g) => g.toFixed(0)).join(', ')})`,
      `  frame gaps over 50 ms on the page [ms after the click, length]: ${longGaps.map((g) => JSON.stringify(g)).join('; ')}`,
      `  phases (${PHASES.join(' / ')}): page ${phaseFigures(pagePhases)}; engine ${phaseFigures(enginePhases)}`,
      `  CPU time by thread during the page's run (median): ${cpuTable(pageCpu).join('; ')}`,
      `  CPU time by thread during the engine's run (median): ${cpuTable(engineCpu).join('; ')}`,
      `PNG export of the 8000 × 6000 result`,
      `  sidebar export, click to the host's answer: ${figure(pagePng)}`,
      `  host encoder, same pixels to a file:        ${figure(hostPng)}`,
      `  export / encoder: ${(median(pagePng) / median(hostPng)).toFixed(2)} (target ≤ 1.50)`,
      ...loads.map((l) => `  ${l}`),
    ].join('\n'),
  );
}, 3_600_000);
