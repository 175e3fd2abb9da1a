// The pieces a page builds its processing-sidebar buttons from: the run
// state the sidebar keeps, the notes a finished action leaves, the button
// row, and the two button pairs most pages share.
import type { RefObject } from 'react';
import type { SidebarSlotProps } from './pageEntry';
import type { BatchProgress, BatchResult } from './pageTypes';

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

/** What a finished action leaves: a note (or none) and the final counts. */
export interface ActionEnd {
  note: SidebarNote | null;
  done?: number;
  total?: number;
}

export type SidebarAction = (progress: BatchProgress) => Promise<ActionEnd>;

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

/* Each page offers some of these; the sidebar checks for them before calling. */
export interface SidebarPageHandle {
  exportCurrentImage?(): unknown;
  startBatchProcessing?(...args: never[]): unknown;
  handleDownload?(): unknown;
  handleExport?(): unknown;
  handleExportAll?(...args: never[]): unknown;
}

export type SidebarRef = RefObject<SidebarPageHandle | null>;

export interface SidebarButton {
  key: string;
  label: string;
  title: string;
  enabled: boolean;
  onClick: () => void;
}

/** The row of buttons; none is clickable while the sidebar's own action runs. */
export function SidebarButtons({ buttons, idle }: { buttons: readonly SidebarButton[]; idle: boolean }) {
  return (
    <div className="processing-sidebar-buttons">
      {buttons.map((b) => (
        <button key={b.key} type="button" className={`processing-button processing-button--${b.key}`} title={b.title} disabled={!b.enabled || !idle} onClick={b.onClick}>
          {b.label}
        </button>
      ))}
    </div>
  );
}

export const callWithProgress = (h: SidebarPageHandle | null | undefined, name: 'startBatchProcessing' | 'handleExportAll', p: BatchProgress) =>
  (h?.[name] as ((p: BatchProgress) => unknown) | undefined)?.call(h, p);

const NO_IMAGES = '图片库里还没有图片';

/** Watermark and adjustment: the page runs its own export and reports through the shell's counts. */
export function editorButtons(ref: SidebarRef, hasImages: boolean): SidebarButton[] {
  return [
    { key: 'current', label: '导出当前图片', title: hasImages ? '导出当前这张图片' : NO_IMAGES, enabled: hasImages, onClick: () => void ref.current?.exportCurrentImage?.() },
    { key: 'all', label: '批量处理图片', title: hasImages ? '把图片库里所有图批量处理并导出' : NO_IMAGES, enabled: hasImages, onClick: () => void ref.current?.startBatchProcessing?.() },
  ];
}

export interface WritingNames {
  current: string;
  all: string;
  running: string;
  ok: string;
  okSingle: string;
  failed: string;
  batchFailed: string;
  log: string;
}

/** What the page's state says about its two buttons. */
export interface WritingRules {
  current: { enabled: boolean; title: string };
  all: { enabled: boolean; title: string; count: number };
}

/** A page whose exports answer their own results: the sidebar runs them and leaves the note. */
export function writingButtons(slot: SidebarSlotProps, ref: SidebarRef, names: WritingNames, rules: WritingRules): SidebarButton[] {
  const { run, start } = slot;
  const idle = !run.running;
  return [
    {
      key: 'current',
      label: names.current,
      title: rules.current.title,
      enabled: idle && rules.current.enabled,
      onClick: () => start('current', 1, async () => singleNote(await ref.current?.exportCurrentImage?.(), names.okSingle), { log: `${names.log} 单张失败:`, text: names.failed }),
    },
    {
      key: 'all',
      label: run.running && run.scope === 'all' ? `${names.running} ${run.done}/${run.total}` : names.all,
      title: rules.all.title,
      enabled: idle && rules.all.enabled,
      onClick: () =>
        start('all', rules.all.count, async (p) => batchNote((await callWithProgress(ref.current, 'startBatchProcessing', p)) as BatchResult | undefined, names.ok), {
          log: `${names.log} 批量失败:`,
          text: names.batchFailed,
        }),
    },
  ];
}
