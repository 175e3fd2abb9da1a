export { IDLE_RUN, annotationNote, NOTE_VISIBLE_MS, batchNote, collageNote, singleNote, } from '../../common/sidebar';
export function badgeOf(stats, run) {
    if (stats.processing === 0 && stats.completed === 0 && stats.failed === 0) {
        if (run.running && run.scope === 'current')
            return { text: '正在处理', look: 'processing', spinner: true };
        if (!run.note)
            return null;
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
