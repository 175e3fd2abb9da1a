// What every bench of the real app shares: realistic photos, rounds that
// interleave the app with its references, medians with their ranges, the
// load average beside every figure, and ratios only against a reference
// measured in the same run.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

/** The cores this process may run on (a taskset narrows them). */
export const usableCores = () => Number(execFileSync('nproc', { encoding: 'utf8' }).trim());

/**
 * `count` distinct camera-sized JPEGs (IMG_0001.JPG …) made by
 * bench/make_photos.cpp in `folder`: textured scenes with sensor grain,
 * about 8–12 MB at 24 MP, every file different. Files already there are kept.
 */
export function realisticPhotos(folder: string, count: number, width = 6000, height = 4000): string[] {
  mkdirSync(folder, { recursive: true });
  const maker = join(mkdtempSync(join(tmpdir(), 'velmora-make-photos-')), 'make_photos');
  execFileSync('g++', ['-std=c++20', '-O2', '-o', maker, new URL('./make_photos.cpp', import.meta.url).pathname, '-lturbojpeg', '-pthread']);
  execFileSync('nice', [maker, folder, String(count), String(width), String(height)]);
  const names = readdirSync(folder).filter((f) => /^IMG_\d{4}\.JPG$/.test(f)).sort().slice(0, count);
  if (names.length !== count) throw new Error(`made ${names.length} photos, wanted ${count}`);
  return names.map((n) => join(folder, n));
}

export const megabytes = (paths: string[]) => paths.reduce((n, p) => n + statSync(p).size, 0) / paths.length / 1e6;

/** Times of one measured thing over the rounds, in seconds. */
export class Series {
  readonly times: number[] = [];
  constructor(readonly name: string) {}
  add(seconds: number): void {
    this.times.push(seconds);
  }
  get median(): number {
    const xs = [...this.times].sort((a, b) => a - b);
    if (xs.length === 0) return NaN;
    const m = Math.floor(xs.length / 2);
    return xs.length % 2 ? xs[m] : (xs[m - 1] + xs[m]) / 2;
  }
  get range(): [number, number] {
    return [Math.min(...this.times), Math.max(...this.times)];
  }
  /** "median (min–max)" of `per`(seconds), e.g. photos per second. */
  describe(unit: string, per: (s: number) => number = (s) => s, digits = 2): string {
    if (this.times.length === 0) return `${this.name}: not measured`;
    const vals = this.times.map(per).sort((a, b) => a - b);
    const med = per(this.median);
    return `${this.name}: ${med.toFixed(digits)} ${unit} median (${vals[0].toFixed(digits)}–${vals[vals.length - 1].toFixed(digits)}, ${this.times.length} rounds)`;
  }
}

/**
 * Runs every step once per round, the order rotated from round to round so
 * a change of load touches the app and its references alike. Each step
 * returns its own measured seconds (set-up outside the timing is its own
 * affair). The load average is recorded after each round.
 */
export async function interleave(rounds: number, steps: { series: Series; run: () => Promise<number> | number }[]): Promise<string[]> {
  const loads: string[] = [];
  for (let r = 0; r < rounds; r++) {
    for (let i = 0; i < steps.length; i++) {
      const step = steps[(i + r) % steps.length];
      step.series.add(await step.run());
    }
    loads.push(loadAverage());
  }
  return loads;
}

/**
 * `a` over `b` as a ratio of medians; refuses (says why) when either was not
 * measured in this run, so no figure is ever set against an old reference.
 */
export function ratio(a: Series, b: Series, label = `${a.name} / ${b.name}`): string {
  if (a.times.length === 0 || b.times.length === 0 || !Number.isFinite(a.median) || !Number.isFinite(b.median) || b.median === 0) {
    return `${label}: no ratio (${b.times.length === 0 ? b.name : a.name} not measured in this run)`;
  }
  return `${label}: ${(a.median / b.median).toFixed(2)}× of the time`;
}

export const seconds = (fn: () => void): number => {
  const t = performance.now();
  fn();
  return (performance.now() - t) / 1000;
};

/**
 * Mean RGB of the 8×8 block at (x, y) of a decoded picture, through
 * ImageMagick: the mean is steady under a JPEG re-encode, a single grainy
 * pixel is not.
 */
export function pixelAt(file: string, x: number, y: number): [number, number, number] {
  const out = execFileSync('convert', [file, '-crop', `8x8+${x}+${y}`, '+repage', '-scale', '1x1!', '-depth', '8', 'txt:-'], { encoding: 'utf8' });
  const m = /\((\d+),(\d+),(\d+)/.exec(out.split('\n')[1] ?? '');
  if (!m) throw new Error(`no pixel read from ${file} at ${x},${y}`);
  return [Number(m[1]), Number(m[2]), Number(m[3])];
}

/**
 * Compares decoded outputs with their sources at known places (a grid away
 * from the corners a mark may cover): each channel within `tolerance`.
 * Answers the places that differ, empty when all match.
 */
export function comparePixels(pairs: [source: string, output: string][], width: number, height: number, tolerance: number): string[] {
  const places = [
    [0.25, 0.25],
    [0.5, 0.5],
    [0.75, 0.3],
    [0.3, 0.7],
  ].map(([fx, fy]) => [Math.floor(width * fx), Math.floor(height * fy)] as const);
  const bad: string[] = [];
  for (const [src, out] of pairs) {
    for (const [x, y] of places) {
      const a = pixelAt(src, x, y);
      const b = pixelAt(out, x, y);
      if (a.some((v, i) => Math.abs(v - b[i]) > tolerance)) bad.push(`${out} at ${x},${y}: ${b.join(',')} vs source ${a.join(',')}`);
    }
  }
  return bad;
}

/** Every file of `folder` whose name matches, sorted. */
export const filesIn = (folder: string, pattern: RegExp) => (existsSync(folder) ? readdirSync(folder).filter((f) => pattern.test(f)).sort() : []);

/** The header every bench prints first. */
export function header(what: string): string {
  return `${what}\n${usableCores()} usable cores, load average when printed ${loadAverage()}`;
}

/** RSS (MiB) of every process of one app session (by its display) or of `pids`, summed. */
export function rssOfDisplay(display: string): number {
  let kb = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!readFileSync(`/proc/${pid}/environ`, 'utf8').includes(`DISPLAY=${display}\0`)) continue;
      const comm = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      if (!/^(velmora|WebKit)/.test(comm)) continue;
      kb += Number(/^VmRSS:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);
    } catch {
      // Gone while we looked.
    }
  }
  return Math.round(kb / 1024);
}
