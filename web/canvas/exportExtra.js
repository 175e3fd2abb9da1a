// The free canvas's own export settings beside the shared ones: the margin
// around the content and the background of the exported picture.
import { defineRecord, isPlainObject } from '../common/storage';
import { isUsableColor } from '../imaging/fills';
export const FREECANVAS_EXTRA_KEY = 'export_settings_freecanvas_extra';
export const MARGIN_MAX = 20;
export const defaultFreeCanvasExportExtra = () => ({ marginPercent: 2, bg: { kind: 'transparent' } });
export const clampMargin = (v) => (Number.isFinite(v) ? Math.min(MARGIN_MAX, Math.max(0, v)) : 0);
/**
 * Reads what was stored: a margin that is a number (else 2), clamped; a solid
 * background only with a colour the canvas can paint (an unusable one reads
 * as transparent). The shape has had one version; a later one migrates here.
 */
export function readFreeCanvasExportExtra(raw) {
    if (!isPlainObject(raw))
        return null;
    const m = raw.marginPercent;
    const marginPercent = typeof m === 'number' && Number.isFinite(m) ? clampMargin(m) : 2;
    const bg = raw.bg;
    const solid = isPlainObject(bg) && bg.kind === 'solid' && typeof bg.color === 'string' && isUsableColor(bg.color);
    return { marginPercent, bg: solid ? { kind: 'solid', color: bg.color } : { kind: 'transparent' } };
}
export const freeCanvasExportExtraRecord = defineRecord({
    key: FREECANVAS_EXTRA_KEY,
    validate: readFreeCanvasExportExtra,
    defaults: defaultFreeCanvasExportExtra,
    reset: true,
    resetOrder: 14,
});
