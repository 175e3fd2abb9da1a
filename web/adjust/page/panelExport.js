// Each panel of the adjustment page keeps its own export settings; a panel
// with nothing saved yet starts from the page's older shared record.
import { isPlainObject, readRaw } from '../../common/storage';
import { exportSettingsKeys, loadExportSettings, } from '../../library/model';
export const PANEL_EXPORT_KEY = {
    rotate: 'modifier-rotate',
    size: 'modifier-size',
    filter: 'modifier-filter',
};
export const SHARED_EXPORT_KEY = 'modifier';
export const MODIFIER_DEFAULT_SUFFIX = '_修改';
/**
 * Whether usable settings are stored under the key. A value that is not a
 * settings object (cut off, hand-edited, another program's) counts as
 * nothing saved, so the fallback still applies instead of hiding it.
 */
function hasUsableSettings(pageKey) {
    const text = readRaw(exportSettingsKeys[pageKey]);
    if (text === null)
        return false;
    try {
        return isPlainObject(JSON.parse(text));
    }
    catch {
        return false;
    }
}
/** The panel's record as loaded at start; every field validated. */
export function loadPanelExportSettings(panel) {
    const own = PANEL_EXPORT_KEY[panel];
    if (hasUsableSettings(own))
        return loadExportSettings(own);
    if (hasUsableSettings(SHARED_EXPORT_KEY))
        return loadExportSettings(SHARED_EXPORT_KEY);
    return loadExportSettings(own);
}
/** What the engine and the processing panel take from a record. */
export function runSettingsOf(settings) {
    return {
        format: settings.format === 'jpg' ? 'jpeg' : settings.format,
        quality: settings.quality / 100,
        fileNameMode: settings.naming === 'default' ? 'suffix' : settings.naming,
        customSuffix: settings.customSuffix,
        outputFolder: settings.outputFolder,
        renameBase: settings.renameBase,
    };
}
