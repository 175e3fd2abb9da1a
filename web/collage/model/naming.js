// Output names and paths of the collage file and the split tiles.
import { cleanFileNamePart } from '../../library';
const two = (n) => String(n).padStart(2, '0');
/** The collage's file name; `now` is milliseconds since the epoch. */
export function collageFileName(settings, ext, now) {
    const base = cleanFileNamePart(settings.renameBase.trim());
    const suffix = cleanFileNamePart(settings.customSuffix.trim());
    if (settings.fileNameMode === 'rename')
        return `${base || '拼图'}.${ext}`;
    if (settings.fileNameMode === 'custom')
        return `${suffix || '拼图'}_${now}.${ext}`;
    return `拼图_${now}.${ext}`;
}
/** The name of the first tile, before any save dialog: "<…>_01", "<…>01" or "分图1_<n>_<HHMM>_01". */
export function tileBaseName(settings, tileCount, now) {
    const base = cleanFileNamePart(settings.renameBase.trim());
    const suffix = cleanFileNamePart(settings.customSuffix.trim());
    if (settings.fileNameMode === 'rename' && base)
        return `${base}_01`;
    if (settings.fileNameMode === 'custom' && suffix)
        return `${suffix}01`;
    return `分图1_${tileCount}_${two(now.getHours())}${two(now.getMinutes())}_01`;
}
/**
 * The stem of tile `n` (1-based) from the first tile's stem. Only a "01"
 * that ends the stem and is not part of a longer number is the tile number:
 * a chosen name such as "IMG_0101" gets "_02"… appended instead of becoming
 * "IMG_0102", which may be another photo in the same folder.
 */
export function tileStem(firstStem, n) {
    if (n === 1)
        return firstStem;
    const m = /(^|\D)01$/.exec(firstStem);
    return m ? `${firstStem.slice(0, firstStem.length - 2)}${two(n)}` : `${firstStem}_${two(n)}`;
}
/** Folder and name joined with "/", the folder's trailing separators (and a trailing "*") removed. */
export function outputPath(folder, fileName) {
    const clean = folder.replace(/\*$/, '').replace(/[\\/]+$/, '');
    return `${clean}/${fileName}`;
}
/** The folder and stem of a path chosen in the save dialog. */
export function splitChosenPath(path) {
    const at = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const folder = at >= 0 ? path.slice(0, at) : '';
    const name = at >= 0 ? path.slice(at + 1) : path;
    const dot = name.lastIndexOf('.');
    return { folder, stem: dot > 0 ? name.slice(0, dot) : name };
}
