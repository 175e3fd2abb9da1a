// The sidebar without React: its run state, the status badge and, per page,
// the buttons with what each calls on the page's handle and the note it leaves.
import type { BatchResult, BatchStats } from '../../../common/pageTypes';

export type SidebarPage = 'main' | 'collage' | 'annotation' | 'freeCanvas' | 'upscale' | 'aiRemove' | 'removeBg' | 'ocr' | 'about';
export type RunScope = 'current' | 'all';

export interface SidebarNote {
  text: string;
  tone: 'ok' | 'warn';
}

export interface SidebarRunState {
  running: boolean;
  scope: RunScope | null;
  done: number;
  total: number;
  note: SidebarNote | null;
}

export const IDLE_RUN: SidebarRunState = { running: false, scope: null, done: 0, total: 0, note: null };
export const NOTE_VISIBLE_MS = 4_000;

export interface Badge {
  text: string;
  look: 'processing' | 'failed' | 'done';
  spinner?: boolean;
  check?: boolean;
}

export function badgeOf(stats: BatchStats, run: SidebarRunState): Badge | null {
  if (stats.processing === 0 && stats.completed === 0 && stats.failed === 0) {
    if (run.running && run.scope === 'current') return { text: '正在处理', look: 'processing', spinner: true };
    if (!run.note) return null;
    return run.note.tone === 'warn' ? { text: run.note.text, look: 'failed' } : { text: run.note.text, look: 'done', check: true };
  }
  if (stats.processing > 0) {
    const text = stats.total === 1 ? '正在处理' : `正在处理 ${Math.min(stats.completed + 1, stats.total)}/${stats.total}`;
    return { text, look: 'processing', spinner: true };
  }
  if (stats.failed > 0) {
    return { text: stats.completed > 0 ? `${stats.completed} 张成功、${stats.failed} 张失败` : `${stats.failed} 张失败`, look: 'failed' };
  }
  return { text: `已处理 ${stats.completed} 张`, look: 'done', check: stats.total > 0 && stats.completed >= stats.total };
}

/** What a finished action leaves: a note (or none) and the final counts. */
export interface ActionEnd {
  note: SidebarNote | null;
  done?: number;
  total?: number;
}

/** The note of a page batch that answers with a `BatchResult`. */
export function batchNote(result: BatchResult | void | undefined, okWord: string): ActionEnd {
  if (!result || (result.canceled && result.success + result.failed === 0)) return { note: null };
  const note: SidebarNote =
    result.failed > 0
      ? { text: `${result.success} 张成功、${result.failed} 张失败`, tone: 'warn' }
      : { text: `${okWord} ${result.success} 张`, tone: 'ok' };
  return { note, done: result.total, total: result.total };
}

/** The annotation page's single export: a success note only when written, the reason when it failed, nothing when cancelled. */
export function annotationNote(result: { ok: boolean; canceled: boolean; error?: string } | void | undefined): ActionEnd {
  if (!result || result.canceled) return { note: null };
  if (!result.ok) return { note: { text: result.error || '导出失败', tone: 'warn' } };
  return singleNote(true);
}

/** A single export that answers whether it wrote. */
export function singleNote(written: unknown, okText = '已导出 1 张'): ActionEnd {
  return written === true ? { note: { text: okText, tone: 'ok' }, done: 1, total: 1 } : { note: null };
}

export interface CollageResult {
  ok: boolean;
  canceled: boolean;
  count: number;
}

export function collageNote(result: CollageResult | void | undefined): ActionEnd {
  if (!result || result.canceled) return { note: null };
  if (!result.ok) return { note: { text: '导出失败', tone: 'warn' } };
  return { note: { text: `已导出 ${result.count} 张`, tone: 'ok' }, done: result.count, total: result.count };
}
