export const TEXT = {
    noImages: '请先添加图片',
    loadFailed: '图片加载失败',
    processFailed: '处理失败',
    unknownError: '未知错误',
    noBlob: 'Failed to create blob from canvas',
    notLoadedYet: '图片尚未加载完成，请稍后再试',
    singleFailed: '图片处理失败，请检查图片是否正常',
    // Not written because no folder was known: the image is not counted as done.
    notWrittenNoFolder: '未写入文件：没有可用的导出位置（未选择导出文件夹）',
    saveDialogFailed: (message) => `未写入文件：保存对话框打开失败（${message || '未知错误'}）`,
    copyReport: '复制错误详情',
};
export const saveFailed = (path) => `文件保存失败: ${path}`;
export const fileSystemError = (message) => `文件系统错误: ${message || TEXT.unknownError}`;
/** Images a run could not reach because it ended early. */
export const runAborted = (message) => `批量处理中断，未处理：${message || TEXT.unknownError}`;
export const reportTitle = (count) => `处理完成，但有 ${count} 张失败`;
const pad = (n) => String(n).padStart(2, '0');
/** Local date and time as "YYYY-MM-DD HH:MM:SS". */
export function localDateTime(d) {
    return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}
/** The text "复制错误详情" puts on the clipboard. */
export function failureReportText(failures, now) {
    const lines = ['Velmora 处理失败报告', `时间: ${localDateTime(now)}`, `共 ${failures.length} 张失败`, ''];
    failures.forEach((f, i) => lines.push(`${i + 1}. ${f.name}`, `   原因: ${f.error}`));
    return lines.join('\n');
}
const NO_PATH = '没有原始磁盘路径（副本、接力产物，或用拖拽方式导入的图都属于这种情况），\n无法覆盖原图，';
const ONLY_IN_MEMORY = '且没设「导出位置」、也不是从磁盘导入的图，仅保留处理结果（需手动下载）';
const HOW_TO_OVERWRITE = '想直接覆盖原图，请改用图片库「上传图片」或「选择文件夹」导入的那张。';
const LISTED = 5;
export function describeOverwriteFallback(names) {
    let head;
    if (names.length === 1) {
        head = `「${names[0]}」${NO_PATH}${ONLY_IN_MEMORY}。`;
    }
    else {
        const shown = names.slice(0, LISTED).join('\n');
        const more = names.length > LISTED ? `\n…等共 ${names.length} 张` : '';
        head = `有 ${names.length} 张图片${NO_PATH}${ONLY_IN_MEMORY}：\n\n${shown}${more}`;
    }
    return `${head}\n\n${HOW_TO_OVERWRITE}`;
}
