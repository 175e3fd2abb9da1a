// Which EXIF tags the editor reads and writes, in which units and with which
// rounding. The byte-level work is in jpeg.ts (segments) and tiff.ts
// (directories); this module never touches a byte outside the EXIF APP1
// except the XMP and ICC segments a privacy clear is asked to drop.
import { ExifFormatError, findTiffBlock, MAX_TIFF_BYTES, isIccSegment, isJpegBytes, isXmpSegment, parseJpegLayout, rebuildJpeg, } from './jpeg';
import { NEW_EXIF_VERSION, NEW_GPS_VERSION, TAG, TEXT_TAGS } from './tags';
import { asciiEntry, byteEntry, dumpExifReport, emptyDirectories, loadExif, numbersOf, rationalEntry, rationalsOf, shortEntry, textOf, TYPE_UNDEFINED, } from './tiff';
export { isJpegBytes, ExifFormatError };
export const EXIF_EDIT_KEYS = [
    'make',
    'model',
    'artist',
    'copyright',
    'description',
    'software',
    'datetimeOriginal',
    'lensModel',
    'focalLength',
    'fNumber',
    'iso',
    'gpsLatitude',
    'gpsLongitude',
    'gpsAltitude',
];
/** What a file's report line says when its maker note had to move. */
export const MAKER_NOTE_MOVED = '厂商注释（MakerNote）无法留在原位置，已移动，其中按绝对偏移记录的数据可能无法读取';
export const NOT_JPEG_MESSAGE = 'EXIF 编辑仅支持 JPEG 格式，当前图片不是 JPEG。PNG / WebP 暂不支持 EXIF 写入。';
export const WRITE_FAILED_LOG = '[exifService] writeExifToBytes 失败:';
const IGNORED_LOG = '[exifService] 忽略无效的字段值:';
// Reading --------------------------------------------------------------------
const DATE_TIME = /^(\d{4}):(\d{2}):(\d{2})[ T](\d{2}):(\d{2}):(\d{2})/;
/** 'YYYY:MM:DD HH:MM:SS' (a "T" instead of the blank, text after the seconds ignored) as 'YYYY-MM-DD HH:MM:SS'. */
export function parseExifDateTime(text) {
    const m = text === undefined ? null : DATE_TIME.exec(text.trim());
    if (!m)
        return undefined;
    const [y, mo, d, h, mi, s] = m.slice(1).map(Number);
    if (y < 1900 || y > 2999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return undefined;
    return `${m[1]}-${m[2]}-${m[3]} ${m[4]}:${m[5]}:${m[6]}`;
}
function textField(dir, tag) {
    const t = textOf(dir.get(tag))?.trim();
    return t ? t : undefined;
}
function numberField(dirs, dir, tag) {
    const n = numbersOf(dir.get(tag), dirs.order)?.[0];
    return n ? n : undefined;
}
function rationalField(dirs, dir, tag) {
    const r = rationalsOf(dir.get(tag), dirs.order)?.[0];
    return r && r[0] !== 0 && r[1] !== 0 ? r[0] / r[1] : undefined;
}
const round = (v, decimals) => Math.round(v * 10 ** decimals) / 10 ** decimals;
function coordinate(dirs, valueTag, refTag, negative) {
    const dms = rationalsOf(dirs.gps.get(valueTag), dirs.order);
    if (!dms || dms.length !== 3 || dms.some(([, d]) => d === 0))
        return undefined;
    const value = dms[0][0] / dms[0][1] + dms[1][0] / dms[1][1] / 60 + dms[2][0] / dms[2][1] / 3600;
    if (!Number.isFinite(value))
        return undefined;
    const ref = textOf(dirs.gps.get(refTag))?.trim().toUpperCase();
    return round(ref === negative ? -value : value, 6);
}
function altitude(dirs) {
    const r = rationalsOf(dirs.gps.get(TAG.gpsAlt), dirs.order)?.[0];
    if (!r || r[1] === 0)
        return undefined;
    const refEntry = dirs.gps.get(TAG.gpsAltRef);
    const below = numbersOf(refEntry, dirs.order)?.[0] === 1 || textOf(refEntry)?.trim() === '1';
    const value = r[0] / r[1];
    return below ? -value : value;
}
function fieldsOf(dirs) {
    const { ifd0, exif } = dirs;
    const datetimeOf = (dir, tag) => parseExifDateTime(textOf(dir.get(tag)));
    const fields = {
        width: numberField(dirs, ifd0, TAG.width),
        height: numberField(dirs, ifd0, TAG.height),
        make: textField(ifd0, 271),
        model: textField(ifd0, 272),
        artist: textField(ifd0, 315),
        copyright: textField(ifd0, 33432),
        description: textField(ifd0, 270),
        software: textField(ifd0, 305),
        orientation: numberField(dirs, ifd0, TAG.orientation),
        datetimeOriginal: datetimeOf(exif, TAG.datetimeOriginal),
        datetimeDigitized: datetimeOf(exif, TAG.datetimeDigitized),
        datetime: datetimeOf(ifd0, TAG.datetime),
        lensModel: textField(exif, 42036),
        iso: numberField(dirs, exif, TAG.iso),
        whiteBalance: numberField(dirs, exif, TAG.whiteBalance),
    };
    const focal = rationalField(dirs, exif, TAG.focalLength);
    if (focal !== undefined)
        fields.focalLength = round(focal, 1);
    const f = rationalField(dirs, exif, TAG.fNumber);
    if (f !== undefined)
        fields.fNumber = String(round(f, 1));
    const lat = coordinate(dirs, TAG.gpsLat, TAG.gpsLatRef, 'S');
    if (lat !== undefined)
        fields.gpsLatitude = lat;
    const lon = coordinate(dirs, TAG.gpsLon, TAG.gpsLonRef, 'W');
    if (lon !== undefined)
        fields.gpsLongitude = lon;
    const alt = altitude(dirs);
    if (alt !== undefined)
        fields.gpsAltitude = alt;
    return fields;
}
/** The editor's fields of a JPEG; an empty record when its EXIF cannot be parsed. Never throws. */
export function readExifFields(bytes) {
    try {
        if (!isJpegBytes(bytes))
            return {};
        const tiff = findTiffBlock(bytes);
        return fieldsOf(tiff ? loadExif(tiff) : emptyDirectories());
    }
    catch {
        return {};
    }
}
// Writing --------------------------------------------------------------------
/** [[degrees, 1], [minutes, 1], [seconds × 10⁶, 10⁶]] of |value|; seconds that round to 60 carry into the minutes. */
export function decimalToDmsRationals(value) {
    // Whole micro-arc-seconds: a rounding carry then moves through minutes and degrees by itself.
    const micro = Math.round(Math.abs(value) * 3600 * 1e6);
    const degrees = Math.floor(micro / 3_600_000_000);
    const minutes = Math.floor((micro - degrees * 3_600_000_000) / 60_000_000);
    const seconds = micro - degrees * 3_600_000_000 - minutes * 60_000_000;
    return [
        [degrees, 1],
        [minutes, 1],
        [seconds, 1_000_000],
    ];
}
const UINT32_MAX = 0xffffffff;
function ignore(key, value) {
    console.warn(IGNORED_LOG, key, value);
}
/** A positive decimal as an integer numerator over 10, or null when it is not one. */
function tenths(value) {
    const n = Math.round(value * 10);
    return Number.isFinite(value) && n > 0 && n <= UINT32_MAX ? [n, 10] : null;
}
/** The aperture text as a number: "2.8", or "f/2.8" as typed from a lens barrel. */
export function parseAperture(text) {
    const m = /^\s*(?:f\s*\/?\s*)?(\d+(?:\.\d+)?|\.\d+)\s*$/i.exec(text);
    const v = m ? Number(m[1]) : NaN;
    return Number.isFinite(v) && v > 0 ? v : null;
}
const EDIT_DATE_TIME = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$/;
function directoryOf(dirs, name) {
    return name === '0th' ? dirs.ifd0 : name === 'Exif' ? dirs.exif : dirs.gps;
}
function applyText(dirs, key, value) {
    const [dirName, tag] = TEXT_TAGS[key];
    const dir = directoryOf(dirs, dirName);
    if (value === null || value === '')
        dir.delete(tag);
    else if (typeof value === 'string')
        dir.set(tag, asciiEntry(value));
    else
        ignore(key, value);
}
function setOrIgnore(dir, tag, key, value, entry) {
    if (value === null) {
        dir.delete(tag);
        return;
    }
    const e = entry();
    if (e)
        dir.set(tag, e);
    else
        ignore(key, value);
}
function applyCoordinate(dirs, value, limit, valueTag, refTag, refs) {
    if (typeof value !== 'number' || !Number.isFinite(value) || Math.abs(value) > limit) {
        ignore(valueTag === TAG.gpsLat ? 'gpsLatitude' : 'gpsLongitude', value);
        return;
    }
    dirs.gps.set(valueTag, rationalEntry(decimalToDmsRationals(value), dirs.order));
    dirs.gps.set(refTag, asciiEntry(value >= 0 ? refs[0] : refs[1]));
}
function applyEdits(dirs, edits) {
    const has = (k) => Object.prototype.hasOwnProperty.call(edits, k) && edits[k] !== undefined;
    for (const key of Object.keys(TEXT_TAGS))
        if (has(key))
            applyText(dirs, key, edits[key]);
    if (has('datetimeOriginal')) {
        const v = edits.datetimeOriginal;
        if (v === null || v === '')
            dirs.exif.delete(TAG.datetimeOriginal);
        else if (typeof v === 'string' && EDIT_DATE_TIME.test(v.trim()) && parseExifDateTime(v.trim().replace(/-/g, ':'))) {
            const exifText = v.trim().replace(/-/g, ':');
            dirs.exif.set(TAG.datetimeOriginal, asciiEntry(exifText));
            dirs.ifd0.set(TAG.datetime, asciiEntry(exifText));
        }
        else
            ignore('datetimeOriginal', v);
    }
    if (has('focalLength')) {
        const v = edits.focalLength;
        setOrIgnore(dirs.exif, TAG.focalLength, 'focalLength', v, () => {
            const r = typeof v === 'number' ? tenths(v) : null;
            return r && rationalEntry([r], dirs.order);
        });
    }
    if (has('fNumber')) {
        const v = edits.fNumber;
        setOrIgnore(dirs.exif, TAG.fNumber, 'fNumber', v, () => {
            const n = typeof v === 'string' ? parseAperture(v) : typeof v === 'number' ? v : null;
            const r = n === null ? null : tenths(n);
            return r && rationalEntry([r], dirs.order);
        });
    }
    if (has('iso')) {
        const v = edits.iso;
        setOrIgnore(dirs.exif, TAG.iso, 'iso', v, () => typeof v === 'number' && Number.isInteger(v) && v >= 1 && v <= 65535 ? shortEntry([v], dirs.order) : null);
    }
    if ((has('gpsLatitude') && edits.gpsLatitude === null) || (has('gpsLongitude') && edits.gpsLongitude === null)) {
        for (const tag of [TAG.gpsLatRef, TAG.gpsLat, TAG.gpsLonRef, TAG.gpsLon, TAG.gpsAltRef, TAG.gpsAlt])
            dirs.gps.delete(tag);
    }
    else {
        if (has('gpsLatitude'))
            applyCoordinate(dirs, edits.gpsLatitude, 90, TAG.gpsLat, TAG.gpsLatRef, ['N', 'S']);
        if (has('gpsLongitude'))
            applyCoordinate(dirs, edits.gpsLongitude, 180, TAG.gpsLon, TAG.gpsLonRef, ['E', 'W']);
    }
    if (has('gpsAltitude')) {
        const v = edits.gpsAltitude;
        if (v === null) {
            dirs.gps.delete(TAG.gpsAltRef);
            dirs.gps.delete(TAG.gpsAlt);
        }
        else {
            const n = typeof v === 'number' && Number.isFinite(v) ? Math.round(Math.abs(v) * 10_000) : NaN;
            if (Number.isFinite(n) && n <= UINT32_MAX) {
                dirs.gps.set(TAG.gpsAlt, rationalEntry([[n, 10_000]], dirs.order));
                dirs.gps.set(TAG.gpsAltRef, byteEntry([v >= 0 ? 0 : 1]));
            }
            else
                ignore('gpsAltitude', v);
        }
    }
}
/** Version tags a reader expects in a directory that has content; existing ones are never replaced. */
function completeDirectories(dirs) {
    if (dirs.exif.size > 0 && !dirs.exif.has(TAG.exifVersion))
        dirs.exif.set(TAG.exifVersion, byteEntry(NEW_EXIF_VERSION, TYPE_UNDEFINED));
    const gpsContent = [...dirs.gps.keys()].some((t) => t !== TAG.gpsVersion);
    if (!gpsContent)
        dirs.gps.clear();
    else if (!dirs.gps.has(TAG.gpsVersion))
        dirs.gps.set(TAG.gpsVersion, byteEntry(NEW_GPS_VERSION));
}
function sourceDirectories(tiff) {
    return tiff ? loadExif(tiff) : emptyDirectories('MM');
}
/**
 * The JPEG with the edits applied to its EXIF. The thumbnail directory and
 * the interoperability directory are not written again; every other segment
 * and the image data are copied unchanged.
 */
export function writeExifToBytes(bytes, edits, options = {}) {
    if (!bytes || bytes.length < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8)
        throw new Error(NOT_JPEG_MESSAGE);
    const { removeAll = false, keepOrientation = false, keepXmp = true, keepIcc = true, reuse, report } = options;
    try {
        const layout = parseJpegLayout(bytes);
        const tiff = findTiffBlock(bytes, layout);
        let dirs;
        if (removeAll) {
            let source = null;
            try {
                source = sourceDirectories(tiff);
            }
            catch {
                // A block too broken to read is removed all the same.
            }
            dirs = emptyDirectories(source?.order ?? 'MM');
            const orientation = source?.ifd0.get(TAG.orientation);
            if (keepOrientation && orientation)
                dirs.ifd0.set(TAG.orientation, orientation);
        }
        else {
            dirs = sourceDirectories(tiff);
        }
        applyEdits(dirs, edits ?? {});
        completeDirectories(dirs);
        const drop = removeAll
            ? (b, s) => (!keepXmp && isXmpSegment(b, s)) || (!keepIcc && isIccSegment(b, s))
            : undefined;
        const dumped = dumpExifReport(dirs, MAX_TIFF_BYTES);
        if (report)
            report.makerNoteMoved = dumped.makerNoteMoved;
        return rebuildJpeg(bytes, layout, { tiff: dumped.tiff, drop, reuse });
    }
    catch (err) {
        console.error(WRITE_FAILED_LOG, err);
        throw err;
    }
}
// Formatting -------------------------------------------------------------------
const isNumber = (v) => typeof v === 'number' && Number.isFinite(v);
/** '31.230400° N, 121.473700° E'; "—" when either coordinate is missing. */
export function formatLatLon(latitude, longitude) {
    if (!isNumber(latitude) || !isNumber(longitude))
        return '—';
    const lat = `${Math.abs(latitude).toFixed(6)}° ${latitude < 0 ? 'S' : 'N'}`;
    const lon = `${Math.abs(longitude).toFixed(6)}° ${longitude < 0 ? 'W' : 'E'}`;
    return `${lat}, ${lon}`;
}
