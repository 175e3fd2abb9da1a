// The OCR engine's records, shared by the engine, its worker and the page.
export const OCR_TEXTS = {
    notReady: 'OCR 引擎未初始化（模型三件套未加载）',
    badRegions: '选区无效（太小或完全超出图片），请重新框选',
    canceled: '__OCR_CANCELED__',
    dictionary: (n) => `字典文件异常：仅解析出 ${n} 个字符（预期 18384）`,
};
/** Fewer entries than this mean the wrong file (or a cut-off one). */
export const OCR_MIN_DICT_ENTRIES = 100;
/** Entry i (1-based) is line i: line ends "\n" or "\r\n", empty lines dropped. */
export function parseOcrDictionary(text) {
    const entries = [];
    for (const raw of text.split('\n')) {
        const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
        if (line !== '')
            entries.push(line);
    }
    return entries;
}
export const isOcrCanceled = (e) => e instanceof Error && e.message === OCR_TEXTS.canceled;
