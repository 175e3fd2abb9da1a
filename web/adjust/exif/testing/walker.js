// An independent reader of the structure the tests check: JPEG segments up
// to the scan, and the directories of a TIFF block with their raw entries.
export function walkSegments(bytes) {
    const segments = [];
    let pos = 2;
    while (pos + 4 <= bytes.length) {
        if (bytes[pos] !== 0xff)
            throw new Error(`no marker at ${pos}`);
        const marker = bytes[pos + 1];
        if (marker === 0xda)
            return { segments, sos: pos };
        const len = (bytes[pos + 2] << 8) | bytes[pos + 3];
        segments.push({ marker, start: pos, payload: bytes.subarray(pos + 4, pos + 2 + len) });
        pos += 2 + len;
    }
    // A file cut before its scan: everything walked is metadata.
    return { segments, sos: bytes.length };
}
const latin = (b, n) => String.fromCharCode(...b.subarray(0, n));
export const isExifPayload = (p) => latin(p, 6) === 'Exif\0\0';
export const isXmpPayload = (p) => latin(p, 29) === 'http://ns.adobe.com/xap/1.0/\0';
export const isIccPayload = (p) => latin(p, 12) === 'ICC_PROFILE\0';
const SIZES = { 1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 7: 1, 9: 4, 10: 8 };
export function walkTiff(tiff) {
    const v = new DataView(tiff.buffer, tiff.byteOffset, tiff.byteLength);
    const order = latin(tiff, 2);
    const le = order === 'II';
    const dir = (at) => {
        const n = v.getUint16(at, le);
        const entries = [];
        for (let i = 0; i < n; i++) {
            const e = at + 2 + i * 12;
            const type = v.getUint16(e + 2, le);
            const count = v.getUint32(e + 4, le);
            const size = (SIZES[type] ?? 1) * count;
            const off = size <= 4 ? e + 8 : v.getUint32(e + 8, le);
            if (size > 4 && off % 2 !== 0)
                throw new Error(`value of tag ${v.getUint16(e, le)} at odd offset ${off}`);
            entries.push({ tag: v.getUint16(e, le), type, count, data: tiff.slice(off, off + size), at: off });
        }
        return { entries, next: v.getUint32(at + 2 + n * 12, le) };
    };
    const first = dir(v.getUint32(4, le));
    const ptr = (tag) => {
        const e = first.entries.find((x) => x.tag === tag);
        return e ? new DataView(e.data.buffer).getUint32(0, le) : null;
    };
    const exifAt = ptr(34665);
    const gpsAt = ptr(34853);
    return {
        order,
        ifd0: first.entries,
        exif: exifAt === null ? [] : dir(exifAt).entries,
        gps: gpsAt === null ? [] : dir(gpsAt).entries,
        next: first.next,
    };
}
/** The TIFF block of the one EXIF APP1 (throws unless there is exactly one). */
export function onlyTiff(jpeg) {
    const exif = walkSegments(jpeg).segments.filter((s) => s.marker === 0xe1 && isExifPayload(s.payload));
    if (exif.length !== 1)
        throw new Error(`${exif.length} EXIF segments`);
    return exif[0].payload.subarray(6);
}
