import { loadExportSettings, planExportFile } from '../../library/model';
import { exportWithPlan } from '../shared/exportRoad';
import { CUTOUT_SUFFIX, opaqueBounds } from './model';
export const TRIM_FAILED_TEXT = '裁剪失败：抠图结果全透明';
/**
 * A new canvas exactly as large as the pixels with alpha above 0; null for
 * a canvas without area, without pixels to read, or fully transparent.
 */
export function trimTransparentCanvas(canvas, make = pageCanvas) {
    const { width, height } = canvas;
    if (width <= 0 || height <= 0)
        return null;
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    if (!ctx)
        return null;
    let data;
    try {
        data = ctx.getImageData(0, 0, width, height).data;
    }
    catch {
        return null;
    }
    const box = opaqueBounds(data, width, height);
    if (!box)
        return null;
    const out = make(box.w, box.h);
    const octx = out.getContext('2d');
    if (!octx)
        return null;
    octx.putImageData(ctx.getImageData(box.x, box.y, box.w, box.h), 0, 0);
    return out;
}
function pageCanvas(w, h) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
}
/** The sidebar's export of the cut-out: trimmed when asked, planned with "_抠图", written where the plan says. */
export async function exportCutout(req) {
    const { result, image } = req;
    if (!result || !image)
        return { note: null };
    let canvas = result;
    if (req.trim) {
        const trimmed = (req.trimCanvas ?? trimTransparentCanvas)(result);
        if (!trimmed)
            return { note: { text: TRIM_FAILED_TEXT, tone: 'warn' } };
        canvas = trimmed;
    }
    const plan = planExportFile(req.settings ?? loadExportSettings('airemove'), image.name, image.path, CUTOUT_SUFFIX, image.sourceDir);
    const outcome = await exportWithPlan(canvas, plan, image.path, req.host);
    return outcome === 'written' ? { note: { text: '已导出 1 张', tone: 'ok' }, done: 1, total: 1 } : { note: null };
}
