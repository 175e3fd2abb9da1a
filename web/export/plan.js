import { generateOutputFileName } from '../imaging/outputName';
import { imageFormatOf, joinPath, parentFolder, pathBaseName } from '../library/model';
export const encodeTypeOf = (format) => `image/${format}`;
/** "jpg"/"jpeg" names are JPEG at 0.9, anything else PNG. */
export function formatByName(name) {
    const kind = imageFormatOf(name);
    return kind === 'jpg' ? { format: 'jpeg', quality: 0.9 } : { format: 'png', quality: 1 };
}
/** The format an overwrite keeps: the source's own when it can be written, else PNG. */
export function overwriteFormatOf(image) {
    const kind = imageFormatOf(image.path || image.name);
    if (kind === 'jpg')
        return 'jpeg';
    if (kind === 'webp')
        return 'webp';
    return 'png';
}
export function chooseFormat(settings, image) {
    // A page whose own settings choose the output (the adjustment page's) overrides the export settings.
    const o = settings.page.outputOf?.(settings.config) ?? settings.processingOptions;
    let choice = o.autoFormat ? formatByName(image.name) : { format: o.format, quality: o.quality };
    if (settings.fileNameMode === 'overwrite') {
        const format = overwriteFormatOf(image);
        choice = { format, quality: format === 'png' ? 1 : choice.quality };
    }
    return choice;
}
const hasSeparator = (path) => path.includes('/') || path.includes('\\');
/** Whether the file at `path` is written in `format` by its extension (so replacing it keeps it readable). */
function sourceKeepsFormat(path, format) {
    const kind = imageFormatOf(path);
    return (kind === 'jpg' && format === 'jpeg') || kind === format;
}
const WARN_SOURCE_DIR = '[ProcessingPanel] 该图无磁盘路径，无法覆盖原图，已落回原图所在文件夹：';
const WARN_EXPORT = '[ProcessingPanel] 覆盖原图不可用（该图没有原始磁盘路径），改按导出位置保存：';
/**
 * Folder, name and path of one output. Overwriting replaces exactly the
 * source file; a source in a format that cannot be written (BMP, GIF …)
 * gets a converted sibling instead and is left as it is.
 */
export function resolveTarget(input) {
    const { settings, image, format, override, index, total } = input;
    let folder = override || settings.outputFolder || image.sourceDir || '';
    let mode = settings.fileNameMode;
    let fallback = null;
    let warning;
    if (mode === 'overwrite') {
        if (image.path && hasSeparator(image.path)) {
            if (sourceKeepsFormat(image.path, format)) {
                // The source itself, byte for byte the name it had: no counters.
                return { path: image.path, fileName: pathBaseName(image.path), fallback: null, counters: input.counters };
            }
            // A converted sibling is a new file: numbered like every other output
            // name, and numbered on past any file already there (`photo.png` beside
            // `photo.bmp` may be another photo the user keeps).
            const named = generateOutputFileName(image.name, format, 'overwrite', '', settings.page.defaultSuffix, input.counters);
            return {
                path: joinPath(parentFolder(image.path), named.fileName),
                fileName: named.fileName,
                fallback: null,
                counters: named.counters,
                mustBeNew: true,
            };
        }
        if (image.sourceDir) {
            folder = image.sourceDir;
            fallback = 'sourceDir';
            warning = `${WARN_SOURCE_DIR}${image.name}`;
        }
        else {
            fallback = folder ? 'exportFolder' : 'none';
            warning = `${WARN_EXPORT}${image.name}`;
        }
        mode = 'suffix';
    }
    if (!folder)
        return { path: null, fileName: '', fallback, counters: input.counters, warning };
    const named = generateOutputFileName(image.name, format, mode, settings.customSuffix, settings.page.defaultSuffix, input.counters, settings.renameBase, index, total);
    return { path: joinPath(folder, named.fileName), fileName: named.fileName, fallback, counters: named.counters, warning };
}
/** Whether a single export already knows where to write. */
export function folderKnown(settings, image) {
    if (settings.fileNameMode === 'overwrite')
        return Boolean(image.path || image.sourceDir);
    return Boolean(settings.outputFolder || image.sourceDir);
}
/** A download or save-dialog name: fresh counters each time. */
export function standaloneName(settings, image, format) {
    return generateOutputFileName(image.name, format, settings.fileNameMode, settings.customSuffix, settings.page.defaultSuffix).fileName;
}
