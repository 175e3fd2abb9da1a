// The export, relay and stash roads of the free canvas. Everything that
// reaches the host or a worker comes in through `BoardExportDeps`, so Node
// tests run every road with fakes.
import type { RgbaPixels } from '../../framework';
import { joinPath, planExportFile, type ExportFormat, type ExportSettings } from '../../library';
import type { FreeCanvasExportExtra } from '../exportExtra';
import { contentBounds } from '../model/connectors';
import type { Rect } from '../model/geometry';
import type { FreeCanvasDoc } from '../model/records';
import type { TextLayout } from '../render/textLayout';
import type { BoardJob } from './drawBoard';
import { freeFileName, planOutput, type OutputPlan } from './plan';

export const EXPORT_BASE_NAME = '自由画布';
export const EXPORT_SUFFIX = '_画布';
export const RELAY_NAME = '自由画布_接力.png';
export const EXPORT_FAILED_PREFIX = '导出失败：';

export const unreadableHint = (n: number): string => `${n} 张图片读取失败，已用占位色代替`;

/** Where a drawing's time went (ms): reading pictures (page, overlapping the rest), waiting for them, decoding fed bytes, drawing. */
export interface DrawTiming {
  read: number;
  /** Pictures read (a photo drawn again at the same size is read once). */
  reads: number;
  waited: number;
  decoded: number;
  total: number;
}

export interface RenderedBoard {
  pixels: RgbaPixels;
  failed: number;
  timing?: DrawTiming;
}

export interface BoardExportDeps {
  /** Draws the board off the page's thread. */
  render(job: BoardJob): Promise<RenderedBoard>;
  native: boolean;
  /** Whether a file exists at the path (the host's file stats). */
  exists(path: string): Promise<boolean>;
  /** Encodes and writes folder/name (a download outside the app); the written path. */
  encodeToFolder(pixels: RgbaPixels, mime: string, quality: number, folder: string, fileName: string): Promise<string>;
  /** Asks where to save (or downloads); false when the user cancelled. */
  saveComposite(pixels: RgbaPixels, mime: string, quality: number, fileName: string): Promise<boolean>;
  encodePng(pixels: RgbaPixels): Promise<Uint8Array>;
}

export interface BoardView {
  doc: FreeCanvasDoc;
  extra: FreeCanvasExportExtra;
  labelFollowCurve: boolean;
  smartConnect: boolean;
  text: TextLayout;
}

export function boardBounds(v: Pick<BoardView, 'doc' | 'labelFollowCurve' | 'smartConnect' | 'text'>): Rect {
  return contentBounds(v.doc, { live: v.smartConnect, followCurve: v.labelFollowCurve, measure: v.text.measure });
}

/** The output plan of a board: size, scale and whether it was scaled down to the limits. */
export function boardPlan(v: BoardView, width: number | null, format: ExportFormat): OutputPlan {
  return planOutput(boardBounds(v), v.extra.marginPercent, width, format);
}

export function boardJob(v: BoardView, plan: OutputPlan): BoardJob {
  return {
    doc: v.doc,
    x: plan.geometry.x,
    y: plan.geometry.y,
    scale: plan.geometry.scale,
    width: plan.width,
    height: plan.height,
    bg: v.extra.bg,
    labelFollowCurve: v.labelFollowCurve,
    smartConnect: v.smartConnect,
  };
}

export type ExportOutcome =
  | { status: 'empty' }
  | { status: 'canceled' }
  | { status: 'written'; path: string; width: number; height: number; capped: boolean; failed: number };

/**
 * Exports at a width (none: natural size). Into a folder the file never
 * replaces another: "(1)", "(2)"… go before the extension; without a folder
 * the save dialog asks (and asks itself before replacing).
 */
export async function exportBoard(v: BoardView, width: number | null, settings: ExportSettings, deps: BoardExportDeps): Promise<ExportOutcome> {
  if (v.doc.elements.length === 0) return { status: 'empty' };
  const plan = boardPlan(v, width, settings.format);
  const file = planExportFile(settings, EXPORT_BASE_NAME, null, EXPORT_SUFFIX);
  const { pixels, failed } = await deps.render(boardJob(v, plan));
  const done = (path: string) => ({ status: 'written' as const, path, width: plan.width, height: plan.height, capped: plan.capped, failed });
  if (file.folder) {
    const name = deps.native ? await freeFileName(file.fileName, (n) => deps.exists(joinPath(file.folder, n))) : file.fileName;
    return done(await deps.encodeToFolder(pixels, file.mime, file.quality, file.folder, name));
  }
  const saved = await deps.saveComposite(pixels, file.mime, file.quality, file.fileName);
  return saved ? done(file.fileName) : { status: 'canceled' };
}

export interface BoardPng {
  bytes: Uint8Array;
  width: number;
  height: number;
}

/** The board at its natural size (scaled down to the limits) as PNG, for relay and stash; null for an empty board. */
export async function boardPng(v: BoardView, deps: Pick<BoardExportDeps, 'render' | 'encodePng'>): Promise<BoardPng | null> {
  if (v.doc.elements.length === 0) return null;
  const plan = boardPlan(v, null, 'png');
  const { pixels } = await deps.render(boardJob(v, plan));
  const bytes = await deps.encodePng(pixels);
  return bytes.length > 0 ? { bytes, width: plan.width, height: plan.height } : null;
}
