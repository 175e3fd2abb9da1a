// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { ModelEntry } from '../../ai';
import {
  applyReport,
  barFraction,
  batchMetaLine,
  batchRemainingText,
  brushSegment,
  brushSteps,
  creepTick,
  formatSize,
  normalisedRect,
  offeredModel,
  padRect,
  progressLabel,
  singleMeta,
  singleRemaining,
  stretchPlane,
  usableModel,
  type BatchState,
  type CreepState,
  type MaskPlane,
} from './model';

const plane = (width: number, height: number, marked: readonly number[] = []): MaskPlane => {
  const alpha = new Uint8Array(width * height);
  for (const i of marked) alpha[i] = 255;
  return { width, height, alpha };
};

describe('brush', () => {
  it.each([
    // distance, size, steps
    [0.5, 48, 1],
    [12, 48, 1],
    [13, 48, 2],
    [100, 48, 9],
    [100, 2, 100],
    [100_000, 4, 400],
  ])('a segment of %s px with a %s px brush takes %s steps', (d, size, n) => {
    expect(brushSteps(d, size)).toBe(n);
  });

  it('draws a dot of half the size under 1 px and a polyline of equal steps beyond', () => {
    expect(brushSegment({ x: 10, y: 10 }, { x: 10.5, y: 10.5 }, 20)).toEqual({ kind: 'dot', at: { x: 10.5, y: 10.5 }, radius: 10 });
    const line = brushSegment({ x: 0, y: 0 }, { x: 30, y: 0 }, 40);
    expect(line).toEqual({ kind: 'line', width: 40, points: [{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 20, y: 0 }, { x: 30, y: 0 }] });
  });
});

describe('rectangle', () => {
  it.each([
    // "外扩 5%" on 100 × 40: pad 2 on every side, clamped at the image's edge.
    [{ x: 10, y: 10, w: 100, h: 40 }, { x: 8, y: 8, w: 104, h: 44 }],
    [{ x: 0, y: 0, w: 100, h: 40 }, { x: 0, y: 0, w: 104, h: 44 }],
    [{ x: 150, y: 80, w: 50, h: 20 }, { x: 149, y: 79, w: 51, h: 21 }],
  ])('pads %o to %o inside 200 × 100', (r, padded) => {
    expect(padRect(r, 200, 100)).toEqual(padded);
  });

  it('normalises corners in any order and refuses a flat box', () => {
    expect(normalisedRect({ x: 50, y: 40 }, { x: 10, y: 20 })).toEqual({ x: 10, y: 20, w: 40, h: 20 });
    expect(normalisedRect({ x: 5, y: 5 }, { x: 5, y: 30 })).toBeNull();
  });
});

describe('mask stretched per image', () => {
  it('keeps a mark at the same relative place with width and height scaled independently', () => {
    // 4 × 2 mask with the right half of the top row marked.
    const mask = plane(4, 2, [2, 3]);
    const wide = stretchPlane(mask, 8, 2);
    expect([...wide.alpha.slice(0, 8)]).toEqual([0, 0, 0, 0, 255, 255, 255, 255]);
    expect([...wide.alpha.slice(8)]).toEqual(Array(8).fill(0));
    const tall = stretchPlane(mask, 2, 4);
    expect([...tall.alpha]).toEqual([0, 255, 0, 255, 0, 0, 0, 0]);
  });

  it('maps a mark painted on 1000 × 500 onto 2000 × 2000 at the same fractions', () => {
    const mask = plane(1000, 500);
    for (let y = 100; y < 200; y++) for (let x = 500; x < 600; x++) mask.alpha[y * 1000 + x] = 255;
    const big = stretchPlane(mask, 2000, 2000);
    const at = (x: number, y: number) => big.alpha[y * 2000 + x];
    expect([at(1000, 400), at(1199, 799), at(999, 400), at(1000, 399), at(1200, 800)]).toEqual([255, 255, 0, 0, 0]);
  });
});

const model = (id: string): ModelEntry => ({ id, name: id, description: '', sizeBytes: 1, sha256: '', url: '', file: `${id}.onnx`, targetScale: 0, usage: 'remove' });

describe('models', () => {
  const a = model('a');
  const b = model('b');
  it.each([
    // installed, chosen, usable, offered
    [{}, null, null, 'a'],
    [{}, 'b', null, 'b'],
    [{ b: true }, null, 'b', 'b'],
    [{ a: true, b: true }, 'b', 'b', 'b'],
    [{ a: true }, 'b', 'a', 'a'],
  ] as const)('installed %o, chosen %s: usable %s, offered %s', (installed, chosen, usable, offered) => {
    expect(usableModel([a, b], installed, chosen)?.id ?? null).toBe(usable);
    expect(offeredModel([a, b], installed, chosen)?.id ?? null).toBe(offered);
  });
});

describe('single run progress', () => {
  const ticks = (s: CreepState, n: number) => {
    for (let i = 0; i < n; i++) s = creepTick(s);
    return s;
  };

  it('creeps 1 every sixth tick up to 94 while the model loads, then every tick up to 85', () => {
    expect(ticks({ progress: 0, tick: 0, modelRunning: false }, 5).progress).toBe(0);
    expect(ticks({ progress: 0, tick: 0, modelRunning: false }, 6).progress).toBe(1);
    expect(ticks({ progress: 93, tick: 0, modelRunning: false }, 60).progress).toBe(94);
    expect(ticks({ progress: 20, tick: 0, modelRunning: true }, 3).progress).toBe(23);
    expect(ticks({ progress: 84, tick: 0, modelRunning: true }, 10).progress).toBe(85);
  });

  it('marks the model as running at the first report of 20 % and never moves the bar back', () => {
    const start: CreepState = { progress: 7, tick: 0, modelRunning: false };
    expect(applyReport(start, 0.05)).toEqual({ state: { ...start, progress: 7 }, modelStarted: false });
    const running = applyReport(start, 0.2);
    expect(running).toEqual({ state: { progress: 20, tick: 0, modelRunning: true }, modelStarted: true });
    expect(applyReport(running.state, 0.35).modelStarted).toBe(false);
  });

  it.each([
    // progress, seconds, last model ms, remaining
    [34, 10, null, null],
    [50, 10, null, 10],
    [80, 8, null, 2],
    [50, 3, 10_000, 7],
    [50, 30, 10_000, 0],
    [100, 3, null, null],
  ])('at %s %% after %s s (last run %s ms) %s s remain', (progress, seconds, last, remaining) => {
    expect(singleRemaining(progress, seconds, last)).toBe(remaining);
  });

  it.each([
    [0, false, null, '计算中…'],
    [5, false, null, '正在加载模型…（窗口刷新/重开后的第一次较慢）'],
    [40, true, null, '正在推理…'],
    [40, true, 75, '正在推理 · 还需约 1 分钟'],
    [95, true, 3, '正在生成 · 还需约 3 秒'],
    [100, true, null, '即将完成'],
  ] as const)('meta at %s %% (model running %s, %s s left): %s', (progress, running, remaining, text) => {
    expect(singleMeta(progress, running, remaining)).toEqual({ percent: `${progress}%`, text });
  });
});

describe('batch progress', () => {
  const batch = (over: Partial<BatchState>): BatchState => ({ scope: 'batch', done: 1, total: 3, currentName: 'b.jpg', p: 0.5, avgMs: 20_000, ...over });

  it('labels batches and relays by image, a single image as a single run', () => {
    expect(progressLabel(batch({}), 'LaMa')).toBe('批量 AI 消除 · 第 2 / 3 张 · LaMa');
    expect(progressLabel(batch({ scope: 'relay', done: 3 }), null)).toBe('批量接力 · 第 3 / 3 张 · AI 模型');
    expect(progressLabel(batch({ total: 1, done: 0 }), 'LaMa')).toBe('正在进行 AI 消除 · LaMa');
    expect(barFraction(batch({}), 10)).toBeCloseTo(0.5, 6);
    expect(barFraction(null, 40)).toBeCloseTo(0.4, 6);
  });

  it.each([
    [batch({}), 5, '还需约 25 秒'],
    [batch({ done: 0, avgMs: null }), null, '处理中…'],
    [batch({ done: 0, avgMs: 50_000 }), 10, '还需约 2 分钟'],
    [batch({ done: 3 }), 9, '即将完成'],
  ])('remaining of %o with %s s on the current image: %s', (b, current, text) => {
    expect(batchRemainingText(b, current)).toBe(text);
  });

  it('writes the meta line with and without a name', () => {
    expect(batchMetaLine(batch({ p: 0.456 }))).toBe('b.jpg · 46% · 1/3');
    expect(batchMetaLine(batch({ currentName: '', p: 0 }))).toBe('0% · 1/3');
  });
});

it.each([
  [0, '0 B'],
  [1023, '1023 B'],
  [1536, '2 KB'],
  [1048576, '1.0 MB'],
])('size %s reads %s', (bytes, text) => {
  expect(formatSize(bytes)).toBe(text);
});
