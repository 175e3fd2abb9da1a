// Per-page export settings, and the planner that turns them and a source
// image into an output file name and folder.
import { defineRecord } from '../common/storage';
import { outputStem } from '../imaging/outputName';
import { cleanFileNamePart, cleanFileStem, imageFormatOf, parentFolder, stripExtension, } from './paths';
export const defaultExportSettings = Object.freeze({
    format: 'png',
    quality: 100,
    naming: 'default',
    customSuffix: '',
    renameBase: '',
    outputFolder: '',
});
export const CUSTOM_SUFFIX_MAX = 12;
export const RENAME_BASE_MAX = 40;
export const exportSettingsKeys = {
    watermark: 'export_settings_watermark',
    modifier: 'export_settings_modifier',
    'modifier-size': 'export_settings_modifier_size',
    'modifier-filter': 'export_settings_modifier_filter',
    'modifier-rotate': 'export_settings_modifier_rotate',
    collage: 'export_settings_collage',
    split: 'export_settings_split',
    annotation: 'export_settings_annotation',
    freecanvas: 'export_settings_freecanvas',
    exif: 'export_settings_exif',
    upscale: 'export_settings_upscale',
    airemove: 'export_settings_airemove',
};
export const EXPORT_FORMATS = ['png', 'jpg', 'webp'];
const MIME = { png: 'image/png', jpg: 'image/jpeg', webp: 'image/webp' };
export function mimeOfFormat(format) {
    return MIME[format];
}
/** The file extension of a format: its own name. */
export function outputExtension(format) {
    return format;
}
export function isExportFormat(value) {
    return value === 'png' || value === 'jpg' || value === 'webp';
}
/** A stored quality: numbers and numeric texts are rounded into 1..100; anything unreadable is 100. */
function normaliseQuality(value) {
    let n;
    if (typeof value === 'number')
        n = value;
    else if (typeof value === 'string')
        n = Number(value);
    else if (value === null)
        n = 0;
    else
        n = Number.NaN;
    if (!Number.isFinite(n))
        return 100;
    return Math.min(100, Math.max(1, Math.round(n)));
}
function text(value, fallback) {
    return typeof value === 'string' ? value : fallback;
}
/** Settings from a stored value of any shape; the defaults fill in whatever is missing or wrong. */
export function normaliseExportSettings(stored) {
    if (typeof stored !== 'object' || stored === null || Array.isArray(stored))
        return { ...defaultExportSettings };
    const s = stored;
    return {
        format: s.format === 'jpg' || s.format === 'webp' ? s.format : 'png',
        quality: 'quality' in s ? normaliseQuality(s.quality) : defaultExportSettings.quality,
        naming: s.naming === 'custom' || s.naming === 'overwrite' || s.naming === 'rename' ? s.naming : 'default',
        customSuffix: text(s.customSuffix, ''),
        renameBase: text(s.renameBase, ''),
        outputFolder: text(s.outputFolder, ''),
    };
}
// Where each page's record falls in the reset's removal order; the size,
// filter and rotate settings of the adjustment page survive the reset.
const RESET_ORDER = {
    watermark: 8,
    modifier: 9,
    collage: 10,
    split: 11,
    annotation: 12,
    freecanvas: 13,
    exif: 15,
    upscale: 16,
    airemove: 17,
};
const records = Object.fromEntries(Object.keys(exportSettingsKeys).map((pageKey) => [
    pageKey,
    defineRecord({
        key: exportSettingsKeys[pageKey],
        validate: normaliseExportSettings,
        defaults: () => ({ ...defaultExportSettings }),
        reset: RESET_ORDER[pageKey] !== undefined,
        resetOrder: RESET_ORDER[pageKey],
    }),
]));
export function loadExportSettings(pageKey) {
    return records[pageKey].load();
}
export function hasSavedExportSettings(pageKey) {
    return records[pageKey].exists();
}
/** A full or blocked storage only loses the remembered choice. */
export function saveExportSettings(pageKey, settings) {
    records[pageKey].save(settings);
}
export function resetExportSettings(setSettings) {
    setSettings({ ...defaultExportSettings });
}
/**
 * The output file of one source image. `index` is 1-based within a batch of
 * `total` images; rename numbering only starts with more than one image.
 */
export function planExportFile(settings, sourceName, sourcePath, defaultSuffix, fallbackFolder, index, total) {
    const base = cleanFileStem(stripExtension(sourceName));
    const quality = Math.max(0.01, Math.min(1, settings.quality / 100));
    if (settings.naming === 'overwrite') {
        const fmt = imageFormatOf(sourcePath || sourceName);
        const locked = isExportFormat(fmt) ? fmt : 'png';
        return {
            mime: MIME[locked],
            quality,
            folder: sourcePath ? parentFolder(sourcePath) : '',
            fileName: `${base}.${outputExtension(locked)}`,
            lockedFormat: locked,
            isOverwrite: true,
            canOverwrite: !!sourcePath,
            degradedFolder: fallbackFolder || settings.outputFolder || '',
        };
    }
    const ext = outputExtension(settings.format);
    const stem = outputStem(base, { mode: settings.naming, customSuffix: settings.customSuffix, defaultSuffix: cleanFileStem(defaultSuffix), renameBase: settings.renameBase, index: index ?? undefined, total: total ?? undefined }, cleanFileNamePart);
    const fileName = `${stem}.${ext}`;
    return {
        mime: MIME[settings.format],
        quality,
        folder: settings.outputFolder || fallbackFolder || '',
        fileName,
        lockedFormat: settings.format,
        isOverwrite: false,
        canOverwrite: true,
        degradedFolder: '',
    };
}
export function formatOptionLabel(format, forced = false) {
    if (format === 'jpg' && forced)
        return 'JPG（EXIF 输出固定）';
    return format === 'png' ? 'PNG（无损）' : format === 'jpg' ? 'JPG（有损）' : 'WEBP（高效）';
}
