// The sidebar without React: its run state, the status badge and, per page,
// the buttons with what each calls on the page's handle and the note it leaves.
import type { BatchStats } from '../../common/pageTypes';
import type { SidebarRunState } from '../../common/sidebar';

export {
  IDLE_RUN,
  annotationNote,
  NOTE_VISIBLE_MS,
  batchNote,
  collageNote,
  singleNote,
  type ActionEnd,
  type CollageResult,
  type RunScope,
  type SidebarNote,
  type SidebarRunState,
} from '../../common/sidebar';

export type SidebarPage = 'main' | 'collage' | 'annotation' | 'freeCanvas' | 'upscale' | 'aiRemove' | 'removeBg' | 'ocr' | 'about';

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
