// Builds tiny JPEG files with a hand-laid EXIF block for tests: the walker
// must be checked against byte layouts we control exactly (both byte orders,
// inline and out-of-line values, broken offsets).
class Writer {
    little;
    constructor(little) {
        this.little = little;
    }
    u16(n) {
        return this.little ? [n & 0xff, (n >> 8) & 0xff] : [(n >> 8) & 0xff, n & 0xff];
    }
    u32(n) {
        const b = [(n >>> 24) & 0xff, (n >>> 16) & 0xff, (n >>> 8) & 0xff, n & 0xff];
        return this.little ? b.reverse() : b;
    }
}
export const ascii = (text) => (_w) => {
    const data = new Uint8Array([...text].map((c) => c.charCodeAt(0)).concat(0));
    return { type: 2, count: data.length, data };
};
/** An ASCII value with an explicit count (to test the count bounds). */
export const asciiCount = (text, count) => (_w) => {
    const data = new Uint8Array(count);
    [...text].forEach((c, i) => i < count && (data[i] = c.charCodeAt(0)));
    return { type: 2, count, data };
};
export const rationals = (...pairs) => (w) => ({
    type: 5,
    count: pairs.length,
    data: new Uint8Array(pairs.flatMap(([n, d]) => [...w.u32(n), ...w.u32(d)])),
});
export const byte = (v) => () => ({ type: 1, count: 1, data: new Uint8Array([v]) });
/** The TIFF structure of an EXIF block: header, IFD0, EXIF and GPS directories, then the out-of-line values. */
export function buildTiff(spec) {
    const w = new Writer(spec.order === 'II');
    const dirs = [];
    const resolve = (s) => Object.entries(s ?? {}).map(([t, f]) => [Number(t), f(w)]);
    const ifd0 = resolve(spec.ifd0);
    if (spec.exif)
        ifd0.push([34665, 'ptr-exif']);
    if (spec.gps)
        ifd0.push([34853, 'ptr-gps']);
    ifd0.sort((a, b) => a[0] - b[0]);
    dirs.push({ name: 'ifd0', tags: ifd0 });
    if (spec.exif)
        dirs.push({ name: 'exif', tags: resolve(spec.exif) });
    if (spec.gps)
        dirs.push({ name: 'gps', tags: resolve(spec.gps) });
    const dirOffset = {};
    let pos = 8;
    for (const d of dirs) {
        dirOffset[d.name] = pos;
        pos += 2 + d.tags.length * 12 + 4;
    }
    const out = [...(spec.order === 'II' ? [0x49, 0x49] : [0x4d, 0x4d]), ...w.u16(42), ...w.u32(8)];
    const data = [];
    for (const d of dirs) {
        out.push(...w.u16(d.tags.length));
        for (const [tag, v] of d.tags) {
            if (v === 'ptr-exif' || v === 'ptr-gps') {
                out.push(...w.u16(tag), ...w.u16(4), ...w.u32(1), ...w.u32(dirOffset[v === 'ptr-exif' ? 'exif' : 'gps']));
                continue;
            }
            out.push(...w.u16(tag), ...w.u16(v.type), ...w.u32(v.count));
            if (v.data.length <= 4) {
                const inline = [...v.data];
                while (inline.length < 4)
                    inline.push(0);
                out.push(...inline);
            }
            else {
                out.push(...w.u32(pos + data.length));
                data.push(...v.data);
            }
        }
        out.push(...w.u32(0));
    }
    return new Uint8Array([...out, ...data]);
}
function segment(marker, payload) {
    const len = payload.length + 2;
    return [0xff, marker, (len >> 8) & 0xff, len & 0xff, ...payload];
}
/** A structurally valid (not decodable) JPEG: SOI, APP1s, SOF0 with the given size, SOS, EOI. */
export function buildJpeg(spec = {}) {
    const bytes = [0xff, 0xd8];
    if (spec.xmpFirst) {
        const xmp = new TextEncoder().encode('http://ns.adobe.com/xap/1.0/\0<x:xmpmeta xmlns:x="adobe:ns:meta/"/>');
        bytes.push(...segment(0xe1, xmp));
    }
    if (spec.exif)
        bytes.push(...segment(0xe1, new Uint8Array([0x45, 0x78, 0x69, 0x66, 0, 0, ...spec.exif])));
    const w = spec.width ?? 4;
    const h = spec.height ?? 3;
    bytes.push(...segment(0xc0, new Uint8Array([8, (h >> 8) & 0xff, h & 0xff, (w >> 8) & 0xff, w & 0xff, 1, 1, 0x11, 0])));
    bytes.push(...segment(0xda, new Uint8Array([1, 1, 0, 0, 0x3f, 0])), 0x00, 0xff, 0xd9);
    return new Uint8Array(bytes);
}
