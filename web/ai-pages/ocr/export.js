// Writing the recognised text out: the remembered settings, the text and
// Markdown builders, file names and the export run. The host (folder question,
// file writer, DOCX packer) is passed in, so the run is plain data in and out.
import { defineRecord, isPlainObject, oneOf, stringOr } from '../../common/storage';
import { cleanFileNamePart, stripExtension } from '../../library/model';
export const OCR_FORMATS = ['txt', 'md', 'docx'];
export const OCR_MERGE_MODES = ['separate', 'onefile'];
export const OCR_NAMINGS = ['imageName', 'sequence', 'custom'];
export function defaultOcrExportSettings() {
    return { format: 'txt', mergeMode: 'separate', naming: 'imageName', customPrefix: '', outputFolder: '' };
}
/** Each stored field is read over its default, so one bad field keeps the others. */
export function validateOcrExportSettings(raw) {
    if (!isPlainObject(raw))
        return null;
    const d = defaultOcrExportSettings();
    return {
        format: oneOf(raw.format, OCR_FORMATS, d.format),
        mergeMode: oneOf(raw.mergeMode, OCR_MERGE_MODES, d.mergeMode),
        naming: oneOf(raw.naming, OCR_NAMINGS, d.naming),
        customPrefix: stringOr(raw.customPrefix, d.customPrefix),
        outputFolder: stringOr(raw.outputFolder, d.outputFolder),
    };
}
export const ocrExportSettingsRecord = defineRecord({
    key: 'ocr_export_settings',
    reset: true,
    resetOrder: 18,
    defaults: defaultOcrExportSettings,
    validate: validateOcrExportSettings,
});
export const OCR_FORMAT_OPTIONS = [
    { key: 'txt', label: 'TXT' },
    { key: 'md', label: 'Markdown' },
    { key: 'docx', label: 'Word' },
];
export const OCR_MERGE_OPTIONS = [
    { key: 'separate', label: '每张单独文件' },
    { key: 'onefile', label: '合并为一个文件' },
];
export const OCR_NAMING_OPTIONS = [
    { key: 'imageName', label: '按图片名' },
    { key: 'sequence', label: '顺序编号' },
    { key: 'custom', label: '自定义前缀' },
];
function keptLines(lines) {
    return lines.filter((line) => line.trim() !== '');
}
export function ocrLinesText(lines) {
    return keptLines(lines).join('\n');
}
export function ocrLinesMarkdown(lines, name) {
    const heading = name ? `# ${stripExtension(name)}\n\n` : '';
    return `${heading}${keptLines(lines).join('\n\n')}\n`;
}
/**
 * A typed prefix becomes part of a file name: without separators, control
 * characters or leading dots it cannot leave the chosen folder.
 */
function cleanPrefix(prefix) {
    return cleanFileNamePart(prefix.trim()).trim();
}
/** The file name without extension; `n` is the 1-based position in the export. */
export function ocrFileBaseName(item, n, settings) {
    switch (settings.naming) {
        case 'imageName':
            return `${stripExtension(item.name)}_识别文字`;
        case 'custom': {
            const prefix = cleanPrefix(settings.customPrefix);
            if (prefix !== '')
                return `${prefix}_ ${n}`;
            return `${n}_识别文字`;
        }
        default:
            return `${n}_识别文字`;
    }
}
/**
 * The separator between folder and file name. A folder starting with "/" is
 * a Linux folder, where a backslash is an ordinary character of a name.
 */
export function ocrPathSeparator(folder) {
    if (folder.startsWith('/'))
        return folder.endsWith('/') ? '' : '/';
    if (folder.endsWith('\\') || folder.endsWith('/'))
        return '';
    return folder.includes('\\') ? '\\' : '/';
}
export function ocrOutputPath(folder, fileName) {
    return folder ? folder + ocrPathSeparator(folder) + fileName : fileName;
}
/** Gives later equal names " (2)", " (3)" before the extension, so no file of a run replaces another. */
export class UniqueNames {
    used = new Set();
    take(base, ext) {
        let name = `${base}.${ext}`;
        for (let k = 2; this.used.has(name); k++)
            name = `${base} (${k}).${ext}`;
        this.used.add(name);
        return name;
    }
}
const encoder = new TextEncoder();
function onefileText(items, format) {
    const blocks = items.map((item) => format === 'txt' ? `===== ${item.name} =====\n ${ocrLinesText(item.lines)}` : `# ${stripExtension(item.name)}\n\n ${ocrLinesText(item.lines)}`);
    return blocks.join('\n\n');
}
async function docxBytes(host, items, headings) {
    if (!host.buildDocx)
        throw new Error('DOCX 导出不可用');
    return host.buildDocx(items, headings);
}
async function writeOrThrow(host, bytes, fileName, fullPath) {
    if (!(await host.write(bytes, fileName, fullPath)))
        throw new Error(`写入失败：${fullPath}`);
}
export async function exportOcrResults(items, settings, host, onProgress) {
    if (items.length === 0)
        return { ok: false, canceled: false, success: 0, failed: 0 };
    const log = host.log ?? ((message, ...details) => console.error(message, ...details));
    let folder = settings.outputFolder;
    let picked;
    if (host.isNative && !folder) {
        let answer;
        try {
            answer = await host.askFolder();
        }
        catch {
            answer = null;
        }
        if (typeof answer !== 'string' || answer === '')
            return { ok: false, canceled: true, success: 0, failed: 0 };
        folder = picked = answer;
    }
    let success = 0;
    let failed = 0;
    try {
        if (settings.mergeMode === 'onefile') {
            const prefix = settings.naming === 'custom' ? cleanPrefix(settings.customPrefix) : '';
            const fileName = `${prefix || '合并识别文字'}.${settings.format}`;
            const bytes = settings.format === 'docx'
                ? await docxBytes(host, items.map((item) => ({ name: item.name, lines: item.lines })), true)
                : encoder.encode(onefileText(items, settings.format));
            try {
                await writeOrThrow(host, bytes, fileName, ocrOutputPath(folder, fileName));
            }
            catch (err) {
                failed = 1;
                throw err;
            }
            success = 1;
        }
        else {
            const names = new UniqueNames();
            for (let i = 0; i < items.length; i++) {
                const item = items[i];
                const fileName = names.take(ocrFileBaseName(item, i + 1, settings), settings.format);
                try {
                    const bytes = settings.format === 'docx'
                        ? await docxBytes(host, [{ lines: item.lines }], false)
                        : encoder.encode(settings.format === 'md' ? ocrLinesMarkdown(item.lines, item.name) : ocrLinesText(item.lines));
                    await writeOrThrow(host, bytes, fileName, ocrOutputPath(folder, fileName));
                    success++;
                }
                catch (err) {
                    log('[OCR] 导出单图失败:', item.name, err);
                    failed++;
                }
                onProgress?.(success + failed, items.length);
            }
        }
    }
    catch (err) {
        log('[OCR] 批量导出失败:', err);
        return { ok: false, canceled: false, success, failed };
    }
    return { ok: true, canceled: false, success, failed, folder: picked };
}
