// Output names and paths of EXIF writes. Built on the library's planner and
// the imaging kit's run counters, so the naming modes and the numbering mean
// the same everywhere.
import { numberedName } from '../../../imaging/outputName';
import { joinPath, parentFolder, planExportFile } from '../../../library';
export const EXIF_SUFFIX = '_exif';
/** A name whose only dot is its first character is all base (".jpg" stays ".jpg"). */
function sourceNameFor(name) {
    const n = name || 'image.jpg';
    return n.lastIndexOf('.') === 0 ? `${n}.x` : n;
}
/** The planned JPEG name, numbered when the run used its stem before. */
function numbered(fileName, counters) {
    return numberedName(fileName.replace(/\.jpg$/, ''), 'jpg', counters);
}
/**
 * The output of one image. `run` is given for a batch: its counters number
 * repeated names ("IMG_1_exif.jpg", "IMG_1_exif_01.jpg"), so two same-named
 * photos from two folders never overwrite each other. "overwrite" replaces
 * the exact source path of a JPEG from disk; a converted image goes beside
 * its source as "<base>.jpg".
 */
export function planExifTarget(settings, source, run) {
    const jpgSettings = {
        ...settings,
        format: 'jpg',
        // An empty custom suffix falls back to the default one rather than the bare name.
        naming: settings.naming === 'custom' && settings.customSuffix.trim() === '' ? 'default' : settings.naming,
    };
    const counters = run?.counters ?? {};
    const folder = settings.outputFolder.replace(/[\\/]+$/, '');
    if (jpgSettings.naming === 'overwrite') {
        const plan = planExportFile({ ...jpgSettings, naming: 'default' }, sourceNameFor(source.name), source.path, '', null);
        if (source.path && source.isJpeg)
            return { fileName: source.path.split('/').pop() ?? plan.fileName, path: source.path, counters };
        const beside = source.path ? parentFolder(source.path) : folder;
        const named = run ? numbered(plan.fileName, counters) : { fileName: plan.fileName, counters };
        return { ...named, path: beside ? joinPath(beside, named.fileName) : null };
    }
    const plan = planExportFile(jpgSettings, sourceNameFor(source.name), source.path, EXIF_SUFFIX, null, run?.index, run?.total);
    const named = run ? numbered(plan.fileName, counters) : { fileName: plan.fileName, counters };
    return { ...named, path: folder ? joinPath(folder, named.fileName) : null };
}
