// The preview backdrop setting, shared by the title-bar menu and the about page.
import { defineRecord, isPlainObject } from '../common/storage';
/** The two choices, as the title-bar menu and the about page offer them. */
export const BACKDROP_CHOICES = [
    ['checker', '黑白格子'],
    ['plain', '浅灰底'],
];
export const APPEARANCE_KEY = 'app_appearance';
export const DEFAULT_APPEARANCE = Object.freeze({ previewBackdrop: 'plain' });
/** Anything but an explicit "checker" reads as the plain backdrop. */
function validateAppearance(raw) {
    return { previewBackdrop: isPlainObject(raw) && raw.previewBackdrop === 'checker' ? 'checker' : 'plain' };
}
// The reset keeps the appearance.
const appearanceRecord = defineRecord({
    key: APPEARANCE_KEY,
    validate: validateAppearance,
    defaults: () => ({ ...DEFAULT_APPEARANCE }),
});
/** The appearance a stored text stands for. */
export function parseAppearance(text) {
    if (typeof text !== 'string')
        return { ...DEFAULT_APPEARANCE };
    try {
        return validateAppearance(JSON.parse(text));
    }
    catch {
        return { ...DEFAULT_APPEARANCE };
    }
}
export function loadAppearance() {
    return appearanceRecord.load();
}
/** A full or blocked storage only means the choice is not remembered. */
export function saveAppearance(value) {
    appearanceRecord.save(value);
}
