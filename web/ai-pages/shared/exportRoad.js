// Where an AI page's result goes and how it gets there. A known target (the
// source for an overwrite, the plan's folder, a path from the save dialog)
// is encoded and written by the host in one call, so the bytes never come
// back to the page; only outside the app, or when the save dialog cannot be
// shown, are the bytes encoded here and offered as a download.
import { dialog, encodeImage, encodeImageToFile, isNativeShell } from '../../framework';
import { downloadBlob, joinPath, saveDialogFolder } from '../../library/model';
export const NO_PLACE_TEXT = '没有可用的导出位置';
export const encodingOf = (format) => (format === 'jpg' ? 'jpeg' : format);
export const mimeOfEncoding = (encoding) => `image/${encoding}`;
const EXTENSIONS = { png: ['png'], jpeg: ['jpg', 'jpeg'], webp: ['webp'] };
/** The path with the encoding's extension: the host writes only names that say what they hold. */
export function withExtension(path, encoding) {
    const lower = path.toLowerCase();
    return EXTENSIONS[encoding].some((ext) => lower.endsWith(`.${ext}`)) ? path : `${path}.${EXTENSIONS[encoding][0]}`;
}
/** The file a single export writes without asking: the source itself, or the plan's folder; null asks the user. */
export function singleTarget(plan, sourcePath) {
    if (plan.isOverwrite && plan.canOverwrite && sourcePath)
        return sourcePath;
    if (plan.folder)
        return joinPath(plan.folder, plan.fileName);
    return null;
}
/** Whether a batch file has no place without a folder from the user. */
export function planLacksPlace(plan) {
    if (plan.isOverwrite)
        return !plan.canOverwrite && !plan.degradedFolder;
    return !plan.folder;
}
/**
 * The file one image of a batch writes: the source for an overwrite that
 * may overwrite, else the plan's folder (an overwrite's fallback folder) or
 * the folder the user chose once for the run.
 */
export function batchTarget(plan, sourcePath, chosenFolder) {
    if (plan.isOverwrite && plan.canOverwrite && sourcePath)
        return sourcePath;
    const folder = (plan.isOverwrite ? plan.degradedFolder : plan.folder) || chosenFolder;
    if (!folder)
        throw new Error(NO_PLACE_TEXT);
    return joinPath(folder, plan.fileName);
}
/** Writes one result as the plan says: to its target, through the save dialog, or as a download. */
export async function exportWithPlan(source, plan, sourcePath, host) {
    const encoding = encodingOf(plan.lockedFormat);
    const type = mimeOfEncoding(encoding);
    if (!host.native) {
        host.download(await host.encode(source, type, plan.quality), plan.fileName, type);
        return 'written';
    }
    const target = singleTarget(plan, sourcePath);
    if (target) {
        await host.encodeToFile(source, type, plan.quality, target);
        return 'written';
    }
    let chosen;
    try {
        chosen = await host.saveDialog({ defaultPath: plan.fileName, filters: [{ name: encoding.toUpperCase(), extensions: [encoding] }] });
    }
    catch {
        host.download(await host.encode(source, type, plan.quality), plan.fileName, type);
        return 'written';
    }
    if (!chosen)
        return 'canceled';
    await host.encodeToFile(source, type, plan.quality, withExtension(chosen, encoding));
    return 'written';
}
/** The app's own road; the save dialog opens in the source's folder (else the pictures folder). */
export function defaultExportHost(source) {
    return {
        native: isNativeShell(),
        encode: (pixels, type, quality) => encodeImage(pixels, type, quality),
        encodeToFile: (pixels, type, quality, path) => encodeImageToFile(pixels, type, quality, path),
        saveDialog: async (options) => {
            const folder = await saveDialogFolder(source);
            return dialog.save({ ...options, defaultPath: folder ? joinPath(folder, options.defaultPath) : options.defaultPath });
        },
        download: (bytes, fileName, mimeType) => downloadBlob(bytes, fileName, mimeType),
    };
}
