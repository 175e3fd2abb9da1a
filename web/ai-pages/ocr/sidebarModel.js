/** Lines an image has: the larger of its edited and its recognised line counts. */
export function ocrLineCount(id, results, workLines) {
    return Math.max(workLines[id]?.length ?? 0, results[id]?.lines.length ?? 0);
}
/** Every recognised image of the library on show, in library order, with its edited lines (else the recognised texts). */
export function ocrExportItems(images, results, workLines) {
    return images
        .filter((img) => ocrLineCount(img.id, results, workLines) > 0)
        .map((img) => ({ id: img.id, name: img.name, lines: workLines[img.id] ?? results[img.id]?.lines.map((l) => l.text) ?? [] }));
}
export function ocrExportLabel(settings) {
    return `导出${settings.format === 'docx' ? 'Word' : settings.format === 'md' ? 'Markdown' : 'TXT'}文件`;
}
export function ocrExportTitle(count, settings) {
    return count > 0 ? `把已识别的 ${count} 张图导出为 ${settings.format.toUpperCase()} 文件（含人工修改）` : '还没有识别结果';
}
export function ocrExportNote(result) {
    if (!result.ok)
        return result.canceled ? { note: null } : { note: { text: '导出失败', tone: 'warn' } };
    const total = result.success + result.failed;
    const note = result.failed > 0 ? { text: `${result.success} 个成功、${result.failed} 个失败`, tone: 'warn' } : { text: `已导出 ${result.success} 个文件`, tone: 'ok' };
    return { note, done: total, total };
}
