// Output file names: the one planner every page's exports and the EXIF
// writer use. A name is a stem chosen by the naming mode and, within a run,
// a counter per stem so no two outputs of the run share a name.
const pad2 = (n) => String(n).padStart(2, '0');
/** A file name's stem: everything before its last dot. */
export function fileStem(fileName) {
    const dot = fileName.lastIndexOf('.');
    return dot >= 0 ? fileName.slice(0, dot) : fileName;
}
/**
 * The stem of one output from its source's stem. `clean` makes the parts a
 * user typed (suffix, new name) safe inside a file name.
 */
export function outputStem(base, choice, clean = (part) => part) {
    switch (choice.mode) {
        case 'overwrite':
            return base;
        case 'custom':
            return base + clean((choice.customSuffix ?? '').trim());
        case 'rename': {
            const stem = clean((choice.renameBase ?? '').trim()) || base;
            return (choice.total ?? 0) > 1 ? `${stem}_${pad2(choice.index ?? 1)}` : stem;
        }
        default:
            return base + choice.defaultSuffix;
    }
}
/** `stem.ext`, or `stem_NN.ext` once the run has used the stem N times. */
export function numberedName(stem, ext, counters = {}) {
    // Only the run's own counts: a stem such as "constructor" is no count.
    const seen = Object.prototype.hasOwnProperty.call(counters, stem) ? counters[stem] : 0;
    return { fileName: seen === 0 ? `${stem}.${ext}` : `${stem}_${pad2(seen)}.${ext}`, counters: { ...counters, [stem]: seen + 1 } };
}
/** The extension an output format is written with. */
export const extensionOf = (format) => (format === 'jpeg' ? 'jpg' : format);
export function generateOutputFileName(fileName, format, mode, customSuffix, defaultSuffix, counters = {}, renameBase, renameIndex, renameTotal) {
    const stem = outputStem(fileStem(fileName), { mode, customSuffix, defaultSuffix, renameBase, index: renameIndex, total: renameTotal });
    return numberedName(stem, extensionOf(format), counters);
}
