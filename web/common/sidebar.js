import { jsx as _jsx } from "react/jsx-runtime";
export const IDLE_RUN = { running: false, scope: null, done: 0, total: 0, note: null };
export const NOTE_VISIBLE_MS = 4_000;
/** The note of a page batch that answers with a `BatchResult`. */
export function batchNote(result, okWord) {
    if (!result || (result.canceled && result.success + result.failed === 0))
        return { note: null };
    const note = result.failed > 0
        ? { text: `${result.success} 张成功、${result.failed} 张失败`, tone: 'warn' }
        : { text: `${okWord} ${result.success} 张`, tone: 'ok' };
    return { note, done: result.total, total: result.total };
}
/** The annotation page's single export: a success note only when written, the reason when it failed, nothing when cancelled. */
export function annotationNote(result) {
    if (!result || result.canceled)
        return { note: null };
    if (!result.ok)
        return { note: { text: result.error || '导出失败', tone: 'warn' } };
    return singleNote(true);
}
/** A single export that answers whether it wrote. */
export function singleNote(written, okText = '已导出 1 张') {
    return written === true ? { note: { text: okText, tone: 'ok' }, done: 1, total: 1 } : { note: null };
}
export function collageNote(result) {
    if (!result || result.canceled)
        return { note: null };
    if (!result.ok)
        return { note: { text: '导出失败', tone: 'warn' } };
    return { note: { text: `已导出 ${result.count} 张`, tone: 'ok' }, done: result.count, total: result.count };
}
/** The row of buttons; none is clickable while the sidebar's own action runs. */
export function SidebarButtons({ buttons, idle }) {
    return (_jsx("div", { className: "processing-sidebar-buttons", children: buttons.map((b) => (_jsx("button", { type: "button", className: `processing-button processing-button--${b.key}`, title: b.title, disabled: !b.enabled || !idle, onClick: b.onClick, children: b.label }, b.key))) }));
}
export const callWithProgress = (h, name, p) => h?.[name]?.call(h, p);
const NO_IMAGES = '图片库里还没有图片';
/** Watermark and adjustment: the page runs its own export and reports through the shell's counts. */
export function editorButtons(ref, hasImages) {
    return [
        { key: 'current', label: '导出当前图片', title: hasImages ? '导出当前这张图片' : NO_IMAGES, enabled: hasImages, onClick: () => void ref.current?.exportCurrentImage?.() },
        { key: 'all', label: '批量处理图片', title: hasImages ? '把图片库里所有图批量处理并导出' : NO_IMAGES, enabled: hasImages, onClick: () => void ref.current?.startBatchProcessing?.() },
    ];
}
/** A page whose exports answer their own results: the sidebar runs them and leaves the note. */
export function writingButtons(slot, ref, names, rules) {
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
            onClick: () => start('all', rules.all.count, async (p) => batchNote((await callWithProgress(ref.current, 'startBatchProcessing', p)), names.ok), {
                log: `${names.log} 批量失败:`,
                text: names.batchFailed,
            }),
        },
    ];
}
