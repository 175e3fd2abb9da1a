// The AI erase page without React: its per-image configuration, the marking
// geometry, the model rules, the progress creep and the texts the page
// derives from its run state.
import type { ModelEntry } from '../../ai';
import type { ExportSettings } from '../../library/model';
import { encodingOf, type Encoding } from '../shared/exportRoad';
import type { Point, Rect } from '../../imaging/geometry';

export type EraseTool = 'brush' | 'rect';

export interface AiRemoveConfig {
  tool: EraseTool;
  brushSize: number;
  format: Encoding;
  quality: number;
  feather: number;
}

export const defaultAiRemoveConfig: Readonly<AiRemoveConfig> = Object.freeze({ tool: 'brush', brushSize: 48, format: 'png', quality: 0.92, feather: 2 });

export const BRUSH_MIN = 4;
export const BRUSH_MAX = 200;
export const BRUSH_KEY_STEP = 5;
export const FEATHER_MIN = 2;
export const FEATHER_MAX = 40;
export const MASK_COLOR = 'rgba(255, 0, 0, 1)';
export const MASK_OPACITY = 0.63;
export const UNDO_LIMIT = 5;
/** The engine counts a mask pixel as marked above this alpha. */
export const MARK_ALPHA = 127;
export const ERASE_SUFFIX = '_消除';
export const STASH_SUFFIX = '_无水印';

/** The format and quality the export settings put into the config. */
export function configFromExport(settings: Pick<ExportSettings, 'format' | 'quality'>): Pick<AiRemoveConfig, 'format' | 'quality'> {
  return { format: encodingOf(settings.format), quality: settings.quality / 100 };
}

// ---- marking geometry -------------------------------------------------------

export type { Point, Rect };

/** Steps of a brush segment: short enough that round caps leave no gaps, at most 400. */
export function brushSteps(distance: number, size: number): number {
  return Math.min(400, Math.max(1, Math.ceil(distance / Math.max(1, size / 4))));
}

/** A segment under 1 px is one dot; anything longer is a polyline of equal steps. */
export type BrushSegment = { kind: 'dot'; at: Point; radius: number } | { kind: 'line'; points: Point[]; width: number };

export function brushSegment(from: Point, to: Point, size: number): BrushSegment {
  const d = Math.hypot(to.x - from.x, to.y - from.y);
  if (d < 1) return { kind: 'dot', at: to, radius: size / 2 };
  const n = brushSteps(d, size);
  const points: Point[] = [];
  for (let i = 0; i <= n; i++) points.push({ x: from.x + ((to.x - from.x) * i) / n, y: from.y + ((to.y - from.y) * i) / n });
  return { kind: 'line', points, width: size };
}

/** The box of two corners; null until both sides are positive. */
export function normalisedRect(a: Point, b: Point): Rect | null {
  const w = Math.abs(b.x - a.x);
  const h = Math.abs(b.y - a.y);
  if (w <= 0 || h <= 0) return null;
  return { x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), w, h };
}

/** "外扩 5%": grown by 5 % of the shorter side on every side, kept inside the image. */
export function padRect(r: Rect, imageWidth: number, imageHeight: number): Rect {
  const pad = 0.05 * Math.min(r.w, r.h);
  const x = Math.max(0, r.x - pad);
  const y = Math.max(0, r.y - pad);
  return { x, y, w: Math.min(imageWidth - x, r.w + 2 * pad), h: Math.min(imageHeight - y, r.h + 2 * pad) };
}

// ---- the mask ------------------------------------------------------------------

/** The mask as the engine reads it: one alpha byte per pixel, no colour. */
export interface MaskPlane {
  width: number;
  height: number;
  alpha: Uint8Array;
}

/**
 * The mask drawn at another image's size, width and height scaled
 * independently, so a mark keeps its relative place on every image of a
 * batch. Each target pixel takes the source pixel under its centre.
 */
export function stretchPlane(plane: MaskPlane, width: number, height: number): MaskPlane {
  if (plane.width === width && plane.height === height) return plane;
  const out: MaskPlane = { width, height, alpha: new Uint8Array(width * height) };
  stretchRows(plane, out, 0, height);
  return out;
}

/** Rows `y0` to `y1` of `out` drawn from `plane` as `stretchPlane` draws them: a long stretch can pause between bands. */
export function stretchRows(plane: MaskPlane, out: MaskPlane, y0: number, y1: number): void {
  const { width, height, alpha } = out;
  const xs = new Uint32Array(width);
  for (let x = 0; x < width; x++) xs[x] = Math.min(plane.width - 1, Math.floor(((x + 0.5) * plane.width) / width));
  for (let y = y0; y < y1; y++) {
    const sy = Math.min(plane.height - 1, Math.floor(((y + 0.5) * plane.height) / height));
    const row = sy * plane.width;
    const o = y * width;
    for (let x = 0; x < width; x++) alpha[o + x] = plane.alpha[row + xs[x]];
  }
}

// ---- models -------------------------------------------------------------------

export type InstalledMap = Readonly<Record<string, boolean>>;

/** The chosen model when installed, else the first installed one. */
export function usableModel(models: readonly ModelEntry[], installed: InstalledMap, chosenId: string | null): ModelEntry | null {
  const chosen = models.find((m) => m.id === chosenId);
  if (chosen && installed[chosen.id]) return chosen;
  return models.find((m) => installed[m.id]) ?? null;
}

/** The model the header offers for download. */
export function offeredModel(models: readonly ModelEntry[], installed: InstalledMap, chosenId: string | null): ModelEntry | null {
  return usableModel(models, installed, chosenId) ?? models.find((m) => m.id === chosenId) ?? models[0] ?? null;
}

// ---- progress -------------------------------------------------------------------

export const CREEP_MS = 250;
export const RUN_FLAG_HOLD_MS = 300;

export interface CreepState {
  progress: number;
  tick: number;
  modelRunning: boolean;
}

/**
 * One 250 ms tick of the single run's bar: while the model loads it gains 1
 * every sixth tick up to 94; once the model runs, 1 every tick up to 85.
 */
export function creepTick(s: CreepState): CreepState {
  const tick = s.tick + 1;
  let progress = s.progress;
  if (!s.modelRunning) {
    if (tick % 6 === 0 && progress < 94) progress += 1;
  } else if (progress < 85) progress += 1;
  return { ...s, tick, progress };
}

/** A model report: the first at 20 % or more marks the model as running (the clock restarts then). */
export function applyReport(s: CreepState, fraction: number): { state: CreepState; modelStarted: boolean } {
  const p = Math.round(100 * fraction);
  const modelStarted = !s.modelRunning && p >= 20;
  return { state: { ...s, modelRunning: s.modelRunning || p >= 20, progress: Math.max(s.progress, p) }, modelStarted };
}

/** Seconds left of a single run, known only from 35 % to 99 %. */
export function singleRemaining(progress: number, clockSeconds: number, lastModelMs: number | null): number | null {
  if (progress < 35 || progress >= 100) return null;
  const raw = lastModelMs != null ? Math.max(0, lastModelMs / 1000 - clockSeconds) : (clockSeconds / progress) * (100 - progress);
  const s = Math.round(raw);
  return s > 0 ? s : 0;
}

/** Seconds left of the current image of a batch: elapsed / pct × (100 − pct), from 35 % to 99 %. */
export function imageRemaining(pct: number, elapsedSeconds: number): number | null {
  if (pct < 35 || pct >= 100) return null;
  return Math.max(0, Math.round((elapsedSeconds / pct) * (100 - pct)));
}

export function remainingText(seconds: number): string {
  return seconds >= 60 ? `还需约 ${Math.round(seconds / 60)} 分钟` : `还需约 ${seconds} 秒`;
}

export interface BatchState {
  scope: 'batch' | 'relay';
  done: number;
  total: number;
  currentName: string;
  /** 0..1 of the current image. */
  p: number;
  avgMs: number | null;
}

export function progressLabel(batch: BatchState | null, modelName: string | null): string {
  const name = modelName || 'AI 模型';
  if (batch && batch.total > 1) {
    const head = batch.scope === 'relay' ? '批量接力' : '批量 AI 消除';
    return `${head} · 第 ${Math.min(batch.done + 1, batch.total)} / ${batch.total} 张 · ${name}`;
  }
  return `正在进行 AI 消除 · ${name}`;
}

/** Bar fraction 0..1. */
export function barFraction(batch: BatchState | null, progress: number): number {
  if (batch && batch.total > 1) return Math.min(1, (batch.done + batch.p) / batch.total);
  return progress / 100;
}

export function batchMetaLine(batch: BatchState): string {
  const tail = `${Math.round(100 * batch.p)}% · ${batch.done}/${batch.total}`;
  return batch.currentName ? `${batch.currentName} · ${tail}` : tail;
}

export function batchRemainingText(batch: BatchState, currentRemaining: number | null): string {
  if (batch.done >= batch.total) return '即将完成';
  const rest = batch.avgMs != null ? Math.round(((batch.total - 1 - batch.done) * batch.avgMs) / 1000) : 0;
  const s = (currentRemaining ?? 0) + rest;
  return s <= 0 ? '处理中…' : remainingText(s);
}

/** The meta line of a single run. */
export function singleMeta(progress: number, modelRunning: boolean, remaining: number | null): { percent: string; text: string } {
  const percent = `${progress}%`;
  if (progress === 0) return { percent, text: '计算中…' };
  if (progress >= 100) return { percent, text: '即将完成' };
  if (!modelRunning) return { percent, text: '正在加载模型…（窗口刷新/重开后的第一次较慢）' };
  const verb = progress < 92 ? '正在推理' : '正在生成';
  return { percent, text: remaining != null ? `${verb} · ${remainingText(remaining)}` : `${verb}…` };
}

export function lastResultText(modelName: string, provider: string, elapsedMs: number): string {
  return `${modelName} · ${provider.toUpperCase()} · ${(elapsedMs / 1000).toFixed(1)}s`;
}

/** "<n> KB" as the upscale page writes sizes. */
export function formatSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1048576) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / 1048576).toFixed(1)} MB`;
}

/** The relay counts: both libraries' sizes when a mask and a model are there. */
export function relayCounts(canRun: boolean, origin: number, relay: number): { origin: number; relay: number } {
  return canRun ? { origin, relay } : { origin: 0, relay: 0 };
}
