import { joinPath, planExportFile } from '../../library';
import { contentBounds } from '../model/connectors';
import { freeFileName, planOutput } from './plan';
export const EXPORT_BASE_NAME = '自由画布';
export const EXPORT_SUFFIX = '_画布';
export const RELAY_NAME = '自由画布_接力.png';
export const EXPORT_FAILED_PREFIX = '导出失败：';
export const unreadableHint = (n) => `${n} 张图片读取失败，已用占位色代替`;
export function boardBounds(v) {
    return contentBounds(v.doc, { live: v.smartConnect, followCurve: v.labelFollowCurve, measure: v.text.measure });
}
/** The output plan of a board: size, scale and whether it was scaled down to the limits. */
export function boardPlan(v, width, format) {
    return planOutput(boardBounds(v), v.extra.marginPercent, width, format);
}
export function boardJob(v, plan) {
    return {
        doc: v.doc,
        x: plan.geometry.x,
        y: plan.geometry.y,
        scale: plan.geometry.scale,
        width: plan.width,
        height: plan.height,
        bg: v.extra.bg,
        labelFollowCurve: v.labelFollowCurve,
        smartConnect: v.smartConnect,
    };
}
/**
 * Exports at a width (none: natural size). Into a folder the file never
 * replaces another: "(1)", "(2)"… go before the extension; without a folder
 * the save dialog asks (and asks itself before replacing).
 */
export async function exportBoard(v, width, settings, deps) {
    if (v.doc.elements.length === 0)
        return { status: 'empty' };
    const plan = boardPlan(v, width, settings.format);
    const file = planExportFile(settings, EXPORT_BASE_NAME, null, EXPORT_SUFFIX);
    const { pixels, failed } = await deps.render(boardJob(v, plan));
    const done = (path) => ({ status: 'written', path, width: plan.width, height: plan.height, capped: plan.capped, failed });
    if (file.folder) {
        const name = deps.native ? await freeFileName(file.fileName, (n) => deps.exists(joinPath(file.folder, n))) : file.fileName;
        return done(await deps.encodeToFolder(pixels, file.mime, file.quality, file.folder, name));
    }
    const saved = await deps.saveComposite(pixels, file.mime, file.quality, file.fileName);
    return saved ? done(file.fileName) : { status: 'canceled' };
}
/** The board at its natural size (scaled down to the limits) as PNG, for relay and stash; null for an empty board. */
export async function boardPng(v, deps) {
    if (v.doc.elements.length === 0)
        return null;
    const plan = boardPlan(v, null, 'png');
    const { pixels } = await deps.render(boardJob(v, plan));
    const bytes = await deps.encodePng(pixels);
    return bytes.length > 0 ? { bytes, width: plan.width, height: plan.height } : null;
}
