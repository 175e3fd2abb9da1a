// The host road of a batch export (the page draws only the marks, the host
// decodes, blends, encodes and writes) on distinct 24-megapixel JPEGs as
// JPEG q90, for three mark sets: one text layer, an info card, a tiled text
// layer. Beside it in the same rounds, order rotated: the app's whole-photo
// road (the page draws every photo), `djpeg | cjpeg -quality 90` one photo at
// a time on one core, the codec on every usable core (the floor of this
// job), and libvips (`vips composite2` of the same text, rendered once as a
// picture, onto each photo) on every usable core. Prints photos per second
// (median and range), ratios within this run only, CPU seconds per photo,
// the page's longest gap between two animation frames and how many passed
// 50 ms, how long the web process's and the host's main threads waited for a
// core while they had work (the kernel's run-queue delay: a page starved of
// CPU shows here, a page busy with its own work does not), and the web
// process's memory at the first and the last photo, with the load average.
// For each long frame it prints the page's tasks that began in it and how
// long the page's main thread ran and waited for a core meanwhile; the
// memory is also traced as the files come. Asserts nothing about speed.
//
// Run by hand (bench/setup.sh installs vips; again under `taskset -c 0,1`):
//   VELMORA_BINARY=cmake-build/test/velmora npx vitest run --config vitest.bench.config.ts bench/hostRoad.bench.e2e.ts
// BENCH_PHOTOS (50), BENCH_ROUNDS (3) and BENCH_MARKS (text,card,tiled,preset,adjust; preset is
// the adjustment page with a filter preset, its host road applying the steps; adjust adds a
// turn by 7° and a rounded border) change the run; BENCH_ROADS (host,whole,one,all,vips) picks
// the roads timed, for a quick look at the app alone.
import { execSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, it } from 'vitest';
import { importPhotos, runBatch, TEXT_LAYER } from '../tests/e2e/processingRoad';
import { defaultModifierConfig } from '../web/adjust/engine/config';
import { filterPresets } from '../web/adjust/engine/presets';
import { createInfoCardConfig } from '../web/watermark/infoCard/model';
import { batchBenchApp } from './batchApp';
import { header, interleave, loadAverage, megabytes, ratio, Series, usableCores } from './common';

const COUNT = Number(process.env.BENCH_PHOTOS ?? 50);
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 3);
const W = 6000;
const H = 4000;

// The `work` card blends on the host within a level; the `general` card's shadows keep it on the whole-photo road.
const CARD = { id: 'card', visible: true, type: 'infoCard', position: 'bottom-left', infoCard: createInfoCardConfig('work') };
const TILED = { ...TEXT_LAYER, id: 'tiled', position: 'tile', rotation: -30, opacity: 0.3, fontSizePercent: 3 };
const MARKS: Record<string, unknown[]> = { text: [TEXT_LAYER], card: [CARD], tiled: [TILED] };
/** Batches of another page: the adjustment page with a filter preset (no marks; the host applies the steps). */
const PAGES: Record<string, { mode: string; config: unknown }> = {
  // The page's own output settings choose the format: JPEG q90 as the other batches.
  preset: { mode: 'modify', config: { ...defaultModifierConfig(), format: 'jpeg', quality: 0.9, adjustments: filterPresets.find((p) => p.id === 'retro')!.values } },
  // The adjustment batch: a turn by 7°, a filter preset and a rounded border.
  adjust: {
    mode: 'modify',
    config: {
      ...defaultModifierConfig(),
      format: 'jpeg',
      quality: 0.9,
      rotation: 7,
      adjustments: filterPresets.find((p) => p.id === 'retro')!.values,
      borderEnabled: true,
      borderWidth: 40,
      borderRadius: 120,
      borderColor: { type: 'solid', color: '#ffffff' },
    },
  },
};
const ROADS = new Set((process.env.BENCH_ROADS ?? 'host,whole,one,all,vips').split(','));
const chosen = (process.env.BENCH_MARKS ?? 'text,card,tiled,preset,adjust').split(',').filter((m) => m in MARKS || m in PAGES);

const bench = batchBenchApp('hostroad', COUNT, W, H);

/** The app's processes (by display): CPU seconds so far, and the web process's RSS in MiB (and its shared part: the bridge's area). */
function appProcesses(display: string): { cpu: number; webRss: number; webShared: number } {
  const tick = Number(execSync('getconf CLK_TCK', { encoding: 'utf8' }).trim());
  let cpu = 0;
  let webKb = 0;
  let sharedKb = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!readFileSync(`/proc/${pid}/environ`, 'utf8').includes(`DISPLAY=${display}\0`)) continue;
      const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      if (!/^(velmora|WebKit)/.test(comm)) continue;
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      cpu += (Number(fields[11]) + Number(fields[12])) / tick;
      if (comm.startsWith('WebKitWebProces')) {
        const status = readFileSync(`/proc/${pid}/status`, 'utf8');
        webKb += Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0);
        sharedKb += Number(/^RssShmem:\s+(\d+)/m.exec(status)?.[1] ?? 0);
      }
    } catch {
      // Gone while we looked.
    }
  }
  return { cpu, webRss: Math.round(webKb / 1024), webShared: Math.round(sharedKb / 1024) };
}

/** The main thread of the app's process named like `comm` (by display): seconds on a core, and seconds waiting for one. */
function mainThread(display: string, comm: RegExp): { run: number; wait: number } {
  const pid = processOf(display, comm);
  return (pid && threadTimes(pid)) || { run: 0, wait: 0 };
}

/** The app's process named like `comm` (by display). */
function processOf(display: string, comm: RegExp): string | null {
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!comm.test(readFileSync(`/proc/${pid}/comm`, 'utf8').trim())) continue;
      if (readFileSync(`/proc/${pid}/environ`, 'utf8').includes(`DISPLAY=${display}\0`)) return pid;
    } catch {
      // Gone while we looked.
    }
  }
  return null;
}

/** A process's main thread: seconds on a core and seconds waiting for one, so far. */
function threadTimes(pid: string): { run: number; wait: number } | null {
  try {
    const [run, wait] = readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').trim().split(' ').map(Number);
    return { run: run / 1e9, wait: wait / 1e9 };
  } catch {
    return null;
  }
}

/**
 * Page script that notes when each task of the batch's kinds begins on the
 * page's thread and how long its own part runs (what it awaits runs later,
 * as tasks of their own): worker messages and timers. The bridge's replies
 * cannot be watched (page scripts cannot replace its channel), so a long
 * frame with none of these in it was a reply, the collector, painting or a
 * wait for a core.
 */
const WATCH_TASKS = `
  if (!window.__tasksWatched) {
    window.__tasksWatched = true;
    const note = (name, t0) => window.__tasks.push([t0, name, performance.now() - t0]);
    const timed = (name, fn) => function (...a) { const t0 = performance.now(); try { return fn.apply(this, a); } finally { note(name, t0); } };
    const d = Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage');
    // A reply carrying marks is named by their count and size: what the page then sends on to the host.
    const named = (e) => { const o = e && e.data && e.data.value && e.data.value.overlays; return Array.isArray(o) ? 'marks ×' + o.length + ' ' + Math.round(o.reduce((n, m) => n + m.data.byteLength, 0) / 1024) + ' KiB' : 'worker reply'; };
    if (d && d.set) Object.defineProperty(Worker.prototype, 'onmessage', { configurable: true, get: d.get, set(fn) { d.set.call(this, fn && function (e) { return timed(named(e), fn).call(this, e); }); } });
    // A token made each frame and dropped: its finalizer runs once a collection took it, so a long
    // frame followed by "collected" in the next held a collection.
    const tokens = new FinalizationRegistry(() => { const now = performance.now(); const last = window.__tasks.at(-1); if (!(last && last[1] === 'collected' && now - last[0] < 1)) note('collected', now); });
    const token = () => { tokens.register({}, 0); requestAnimationFrame(token); };
    requestAnimationFrame(token);
    const setTimer = window.setTimeout;
    window.setTimeout = (fn, ms, ...a) => setTimer(typeof fn === 'function' ? timed('timer', fn) : fn, ms, ...a);
  }`;

const MAIN_THREADS = { web: /^WebKitWebProces/, host: /^velmora$/ };

/**
 * Waits until the page has finished what the import left it (the selected
 * photo's preview, thumbnails) and paints quietly: started at once, the first
 * batch's first second had long frames of the preview's painting, not of
 * the batch. Gives up after a while on a machine too loaded for a quiet second.
 */
async function settled(): Promise<void> {
  const { driver } = bench.app;
  await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const until = performance.now() + 20000;
    let last = performance.now();
    let quiet = 0;
    const tick = (t) => {
      const busy = document.body.textContent.includes('生成预览中');
      quiet = !busy && t - last < 34 ? quiet + 1 : 0;
      last = t;
      if (quiet >= 60 || t > until) done(); else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);`);
}

/** Wall seconds and CPU seconds (user + system, children included) of a shell script run on the photos. */
function timed(scriptText: string, args: string[]): { wall: number; cpu: number } {
  const file = join(bench.dir, `run-${Math.random().toString(36).slice(2)}.sh`);
  writeFileSync(file, scriptText);
  const start = performance.now();
  const run = spawnSync('/usr/bin/time', ['-f', '%U %S', 'sh', file, ...args], { encoding: 'utf8' });
  const wall = (performance.now() - start) / 1000;
  if (run.status !== 0) throw new Error(`reference failed: ${run.stderr}`);
  const [u, s] = run.stderr.trim().split('\n').pop()!.split(' ').map(Number);
  return { wall, cpu: u + s };
}

it(`${COUNT} distinct 24 MP photos, marks ${chosen.join(' / ')}, JPEG q90, ${ROUNDS} rounds`, async () => {
  const { app, dir, script, photos } = bench;
  const cores = usableCores();
  const firstCore = execSync('taskset -pc $$', { encoding: 'utf8', shell: '/bin/bash' }).split(':')[1].trim().split(/[,-]/)[0];
  await importPhotos(app, script, photos);
  await app.driver.manage().setTimeouts({ script: 3_600_000 });
  // The same text as the app's layer, as a picture for vips to blend (rendered once, outside the timing).
  const mark = join(dir, 'mark.png');
  execSync(`convert -background none -fill 'rgba(255,255,255,0.8)' -font Noto-Sans-CJK-SC -pointsize 300 label:'Velmora 水印' '${mark}'`);

  const lines: string[] = [header(`host road: ${COUNT} distinct 6000×4000 JPEGs (${megabytes(photos).toFixed(1)} MB on average), JPEG q90`)];
  let round = 0;
  const folder = (name: string) => {
    const f = join(dir, 'out', `${name}-${round}`);
    mkdirSync(f, { recursive: true });
    return f;
  };
  for (const marks of chosen) {
    const setStart = lines.length;
    const cpu: Record<string, number[]> = {};
    const note = (name: string, seconds: number) => (cpu[name] ??= []).push(seconds / COUNT);
    const one = new Series('djpeg|cjpeg one core');
    const all = new Series(`djpeg|cjpeg ${cores} cores`);
    const vips = new Series(`vips text ${cores} cores`);
    // Each reference writes real files: `sh script <out folder> <photos…>`.
    const runOne = () => {
      const out = folder('one');
      const t = timed(`out=$1; shift; for p in "$@"; do taskset -c ${firstCore} sh -c 'djpeg "$1" | cjpeg -quality 90 > "$2"' _ "$p" "$out/$(basename "$p")"; done`, [out, ...photos]);
      note(one.name, t.cpu);
      return t.wall;
    };
    const runAll = () => {
      const out = folder('all');
      const t = timed(`out=$1; shift; printf '%s\\n' "$@" | xargs -P ${cores} -I{} sh -c 'djpeg "$1" | cjpeg -quality 90 > "$2/$(basename "$1")"' _ {} "$out"`, [out, ...photos]);
      note(all.name, t.cpu);
      return t.wall;
    };
    const runVips = () => {
      const out = folder('vips');
      const t = timed(`out=$1; shift; printf '%s\\n' "$@" | xargs -P ${cores} -I{} sh -c 'vips composite2 "$1" "$3" "$2/$(basename "$1")[Q=90]" over --x 3600 --y 3500' _ {} "$out" '${mark}'`, [out, ...photos]);
      note(vips.name, t.cpu);
      return t.wall;
    };
    const host = new Series(`app host road (${marks})`);
    const whole = new Series(`app whole photos (${marks})`);
    const gaps: string[] = [];
    const waits: string[] = [];
    const pageTasks: string[] = [];
    const memory: string[] = [];
    const failures: string[] = [];
    /** Photos the host composited per host-road run (marks it cannot blend within a level keep the whole-photo road). */
    const onHost: number[] = [];
    const runApp = (series: Series, wholePhotos: boolean) => async () => {
      await settled();
      const out = folder(wholePhotos ? 'whole' : 'host');
      await app.driver.executeScript(
        `window.__gap = { max: 0, long: 0, last: performance.now(), on: true, at: [], start: performance.now() };
         window.__tasks = [];
         ${WATCH_TASKS}
         const tick = (t) => { const g = window.__gap; if (!g.on) return; const d = t - g.last; g.max = Math.max(g.max, d); if (d > 50) { g.long++; g.at.push([g.last, t]); } g.last = t; requestAnimationFrame(tick); };
         requestAnimationFrame(tick);`,
      );
      // The page's main thread sampled every few ms: in a long frame, was it running or waiting for a core?
      const webPid = processOf(app.display, MAIN_THREADS.web);
      const samples: [number, number, number][] = [];
      const sampler = setInterval(() => {
        const t = webPid && threadTimes(webPid);
        if (t) samples.push([Date.now(), t.run, t.wait]);
      }, 4);
      const before = appProcesses(app.display);
      const threadsBefore = Object.values(MAIN_THREADS).map((c) => mainThread(app.display, c));
      let first: number | null = null;
      // The web process's memory once the first photo is written, at the last, and as the
      // files come (growth by the photo tells a leak from a collector that has not run yet).
      const trace: [number, number][] = [];
      const watch = setInterval(() => {
        const written = existsSync(out) ? readdirSync(out).length : 0;
        if (written === 0 || written <= (trace.at(-1)?.[0] ?? 0)) return;
        const rss = appProcesses(app.display).webRss;
        first ??= rss;
        trace.push([written, rss]);
      }, 100);
      const start = performance.now();
      const state = await runBatch(app.driver, { layers: MARKS[marks] ?? [], ...PAGES[marks], processingOptions: { format: 'jpeg', quality: 0.9, autoFormat: false }, outputFolder: out, wholePhotos, workers: undefined as unknown as number, depth: undefined as unknown as number });
      const wall = (performance.now() - start) / 1000;
      clearInterval(watch);
      clearInterval(sampler);
      const after = appProcesses(app.display);
      note(series.name, after.cpu - before.cpu);
      const gap = await app.driver.executeScript<{ max: number; long: number; frames: string[]; tasks: string[]; at: [number, number][]; origin: number }>(
        `const g = window.__gap; g.on = false;
         const r = (v) => Math.round(v);
         // Each long frame with the page's tasks that began in it (what ran, and how long its own part took).
         const frames = g.at.map(([a, b]) => '+' + r(a - g.start) + ' ' + r(b - a) + ' ms [' + window.__tasks.filter(([t]) => t >= a && t < b + 20).map(([t, n, d]) => n + ' ' + r(d) + (t >= b ? ' after' : '')).join(', ') + ']');
         // Per kind of task: how many, their own time in all, the longest.
         const kinds = {};
         for (const [, n, d] of window.__tasks) { const k = (kinds[n] ??= [0, 0, 0]); k[0]++; k[1] += d; k[2] = Math.max(k[2], d); }
         const tasks = Object.entries(kinds).sort((a, b) => b[1][1] - a[1][1]).map(([n, [c, t, m]]) => n + ' ×' + c + ' ' + r(t) + ' ms (longest ' + r(m) + ')');
         return { max: r(g.max), long: g.long, frames, tasks, at: g.at, origin: performance.timeOrigin };`,
      );
      /** The main thread's ms running and waiting between two page times, from the samples around them. */
      const spent = (a: number, b: number) => {
        const from = samples.findLast(([t]) => t <= gap.origin + a);
        const to = samples.find(([t]) => t >= gap.origin + b);
        if (!from || !to) return '';
        return ` (main ${Math.round((to[1] - from[1]) * 1000)} running, ${Math.round((to[2] - from[2]) * 1000)} waiting over ${to[0] - from[0]} ms)`;
      };
      gap.frames = gap.frames.map((f, i) => f + spent(...gap.at[i]));
      gaps.push(`${series.name}: ${gap.max} (${gap.long} over 50 ms${gap.frames.length ? `: ${gap.frames.slice(0, 8).join('; ')}` : ''})`);
      pageTasks.push(`${series.name}: ${gap.tasks.join(', ')}`);
      const threadsAfter = Object.values(MAIN_THREADS).map((c) => mainThread(app.display, c));
      waits.push(
        `${series.name}: ` +
          Object.keys(MAIN_THREADS)
            .map((name, i) => `${name} ${(threadsAfter[i].wait - threadsBefore[i].wait).toFixed(2)} s waiting / ${(threadsAfter[i].run - threadsBefore[i].run).toFixed(2)} s running`)
            .join(', '),
      );
      const step = Math.max(1, Math.floor(COUNT / 10));
      const profile = trace.filter(([n], i) => i === 0 || Math.floor(n / step) > Math.floor(trace[i - 1][0] / step)).map(([n, rss]) => `${n}:${rss}`);
      memory.push(`${series.name}: ${first ?? '?'} → ${after.webRss}, ${after.webShared} of it shared (by files written ${profile.join(' ')})`);
      failures.push(...state.failures.map((f) => `${f.name}: ${f.error}`));
      if (!wholePhotos) onHost.push(state.composited ?? 0);
      expect(readdirSync(out).filter((f) => f.endsWith('.jpg')), failures.slice(0, 3).join('; ')).toHaveLength(COUNT);
      return wall;
    };
    const loads: string[] = [];
    for (round = 0; round < ROUNDS; round++) {
      const steps = [
        { series: host, run: runApp(host, false) },
        { series: whole, run: runApp(whole, true) },
        { series: one, run: runOne },
        { series: all, run: runAll },
        { series: vips, run: runVips },
      ];
      const picked = steps.filter((_, i) => ROADS.has(['host', 'whole', 'one', 'all', 'vips'][i]));
      loads.push(...(await interleave(1, picked.map((s, i, a) => a[(i + round) % a.length]))));
      rmSync(join(dir, 'out'), { recursive: true, force: true });
    }
    const rate = (s: number) => COUNT / s;
    const perPhoto = (name: string) => {
      const v = [...(cpu[name] ?? [])].sort((a, b) => a - b);
      return v.length ? `${name}: ${v[Math.floor(v.length / 2)].toFixed(3)} s CPU per photo` : `${name}: no CPU figure`;
    };
    lines.push(
      `— marks: ${marks}`,
      host.describe('photos/s', rate),
      whole.describe('photos/s', rate),
      ratio(host, whole, 'host road / whole photos'),
      ratio(host, one, 'host road / djpeg|cjpeg one core'),
      ratio(host, all, `host road / djpeg|cjpeg ${cores} cores (the codec floor)`),
      one.describe('photos/s', rate),
      all.describe('photos/s', rate),
      vips.describe('photos/s', rate),
      ratio(host, vips, `host road / vips ${cores} cores`),
      ...[host.name, whole.name, one.name, all.name, vips.name].map(perPhoto),
      `longest frame gap per run (ms): ${gaps.join('; ')}`,
      `main threads waiting for a core: ${waits.join('; ')}`,
      `the page's tasks per run: ${pageTasks.join('; ')}`,
      `web process RSS at the first → last photo (MiB): ${memory.join('; ')}`,
      `photos on the host road per run: ${onHost.join(', ')} of ${COUNT}`,
      `app failures: ${failures.length}${failures.length ? ' ' + JSON.stringify(failures.slice(0, 3)) : ''}`,
      `load average after each round: ${loads.join(' | ')}`,
    );
    // Each set as it ends: a long run that fails later keeps what it measured.
    console.log(lines.slice(setStart).join('\n'));
  }
  console.log([lines[0], `load average at the end: ${loadAverage()}`].join('\n'));
}, 7_200_000);
