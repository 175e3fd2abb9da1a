// What the model-management dialog shows per AI function: pure rules over
// presence, running downloads and busy flags, kept apart from the component.
import { modelRegistry } from './registry';
import { OCR_BATCH_ID, statusKey } from './modelStatus';
export const modelGroups = [
    { title: '无损放大', description: '放大图片 4 倍，细节更清晰', ids: ['realesr_general_x4v3', 'realesr_anime_6b_x4'] },
    { title: 'AI 消除', description: '消除图片中不需要的内容', ids: ['lama_remove'] },
    { title: 'OCR 文字识别', description: '识别图片里的文字', ids: ['ppocrv5_mobile_det', 'ppocrv5_mobile_rec', 'ppocrv5_dict'], ocr: true },
    { title: '智能抠图', description: '一键抠出主体，自动去背景', ids: ['birefnet_general_lite'] },
    { title: '图片矫正（内置）', description: '自动框出纸张四角，扫描件拉正', ids: ['docalign_lcnet100'], bundled: true },
];
export const entryOf = (id) => modelRegistry.find((e) => e.id === id);
export const groupEntries = (group) => group.ids.map(entryOf).filter((e) => !!e);
/** The dialog's size text: one decimal, none above 100 MiB. */
export function sizeText(bytes) {
    const mb = bytes / 1_048_576;
    return `${bytes > 104_857_600 ? Math.round(mb) : mb.toFixed(1)} MB`;
}
export function groupProgress(group, statuses) {
    if (group.ocr) {
        const batch = statuses.find((s) => statusKey(s.model) === OCR_BATCH_ID);
        return batch ? { received: batch.received, total: batch.total } : null;
    }
    const own = statuses.filter((s) => group.ids.includes(statusKey(s.model)));
    if (!own.some((s) => s.total !== null && s.total !== 0))
        return null;
    return {
        received: own.reduce((sum, s) => sum + s.received, 0),
        total: own.reduce((sum, s) => sum + (s.total ? s.total : 0), 0),
    };
}
export function groupRow(group, present, statuses, busy, deleting = false) {
    const have = group.ids.filter((id) => present[id] === true).length;
    const installed = group.ids.length > 0 && have === group.ids.length;
    const partial = have > 0 && !installed;
    const progress = groupProgress(group, statuses);
    const downloading = busy || progress !== null;
    const badge = group.bundled
        ? installed
            ? { text: '内置 · 就绪', modifier: 'builtin' }
            : { text: '缺失 · 可恢复', modifier: 'missing' }
        : installed
            ? { text: '已安装', modifier: 'ok' }
            : partial
                ? { text: '部分已下载', modifier: 'partial' }
                : { text: '未下载', modifier: 'none' };
    let action;
    if (downloading) {
        action =
            progress && progress.total
                ? { kind: 'progress', percent: Math.min(100, Math.round((progress.received / progress.total) * 100)) }
                : { kind: 'pending' };
    }
    else if (group.bundled) {
        action = installed ? { kind: 'none' } : { kind: 'restore' };
    }
    else {
        action = installed ? { kind: 'delete', disabled: deleting } : { kind: 'download', disabled: deleting };
    }
    return { installed, partial, progress, downloading, badge, action };
}
/** Bytes of the present files and of the missing ones, over every group. */
export function storageTotals(present) {
    let used = 0;
    let missing = 0;
    for (const group of modelGroups) {
        for (const e of groupEntries(group)) {
            if (present[e.id])
                used += e.sizeBytes;
            else
                missing += e.sizeBytes;
        }
    }
    return { used, missing };
}
/** "<names> · 约 <size>": the row's file line. */
export function groupFilesText(group) {
    const entries = groupEntries(group);
    const names = entries.map((e) => e.file).join('、');
    return { names, text: `${names} · 约 ${sizeText(entries.reduce((s, e) => s + e.sizeBytes, 0))}` };
}
export const deleteQuestion = (group, bytes) => `确定删除「${group.title}」的模型文件吗？将释放约 ${sizeText(bytes)} 磁盘空间，删除后需重新下载才能使用。`;
