// Full-size decodes of photos on disk by the host (plugin:encoder|decode):
// libjpeg-turbo on the host's worker pool, several at once, straight into
// the reply that crosses the byte channel. The web view's own decoder takes
// over a second per 24 MP photo and barely runs two at a time.
//
// Only JPEG files whose pixels come out exactly as the web view draws them
// are decoded (EXIF orientation applied as `imageOrientation: 'from-image'`
// does); the host refuses the others (another format, CMYK, an embedded
// colour profile the web view converts) and the caller decodes those itself.
// Damaged data is not left to the web view, which would draw what it could
// read of it: it fails the photo (`DecodeDamaged`).
//
// `decodeImageInto` leaves the pixels with the host and pulls them in slices
// into a buffer the caller reuses: a photo-sized reply buffer per photo
// would cost the page its page faults and the collector a 96 MB buffer each.
// Each slice lands in a reused buffer too: a fresh 8 MB reply buffer per
// slice is zero-filled on the page's thread, and those page faults held up
// frames by tens of milliseconds per slice while a batch ran.
import { invoke } from './bridge';
import { BufferPool } from './bufferPool';
export class DecodeRefused extends Error {
    name = 'DecodeRefused';
}
/** The file's data is damaged: the photo is failed, never drawn by another decoder. */
export class DecodeDamaged extends Error {
    cause;
    name = 'DecodeDamaged';
    constructor(cause) {
        super(decodeFailedText(cause));
        this.cause = cause;
    }
}
/** The reason a photo whose data does not decode is failed with. */
export const decodeFailedText = (cause) => `图片解码失败：${cause}`;
/** How the host starts every "this file's data is damaged" text. */
const DAMAGED = 'damaged image: ';
/** A refused decode as the page tells it apart: damaged data, or a file the host leaves to the web view. */
export function decodeRefusalOf(err) {
    const text = typeof err === 'string' ? err : err instanceof Error ? err.message : String(err);
    return text.startsWith(DAMAGED) ? new DecodeDamaged(text.slice(DAMAGED.length)) : new DecodeRefused(text);
}
/**
 * Whether the picture's data decodes to its end (the web view's decoders
 * draw what they could read of a cut-off file and report success): null
 * when it does or when the host does not check its format, else the cause.
 * Rejects when the file cannot be read at all.
 */
export async function imageDamage(source) {
    const reply = (await invoke('plugin:encoder|check', source));
    const damaged = reply?.damaged;
    if (damaged === null)
        return null;
    if (typeof damaged === 'string')
        return damaged || 'damaged data';
    throw new Error('解码检查结果无效');
}
/** A decode whose pixels come back in the reply, checked before anyone reads them. */
async function decodeInReply(args) {
    let reply;
    try {
        reply = await invoke('plugin:encoder|decode', args);
    }
    catch (err) {
        throw decodeRefusalOf(err);
    }
    const r = (reply ?? {});
    const { width, height, data } = r;
    const side = (v) => typeof v === 'number' && Number.isInteger(v) && v > 0;
    if (!side(width) || !side(height) || !(data instanceof Uint8Array) || data.byteLength !== width * height * 4) {
        throw new DecodeRefused('解码结果无效');
    }
    return { width, height, data };
}
/** The upright RGBA pixels of the photo at `filePath`; the buffer is the caller's to transfer. */
export function decodeImageFile(filePath) {
    return decodeInReply({ filePath });
}
/**
 * The upright RGBA pixels of the JPEG photo at `filePath` with its shorter
 * side `edge` (its own when smaller), decoded by the host straight at that
 * size (a DCT-scaled decode shrunk as the rows come): a photo drawn small
 * costs a fraction of its full decode and never crosses the channel whole.
 * Refusals as `decodeImageFile`; damaged data rejects with `DecodeDamaged`.
 */
export function decodeImageReduced(filePath, edge) {
    return decodeInReply({ filePath, edge: Math.max(1, Math.round(edge)) });
}
/** What the host's refusal of a read says when it let the picture go. */
const LET_GO = 'was let go';
/** Bytes pulled per call: small enough that copying one never holds up a frame. */
const READ_SLICE = 8 << 20;
/**
 * Slice-sized buffers the channel writes replies into, one per read in
 * flight (several photos are read at once).
 */
const slices = new BufferPool({ capBytes: 8 * READ_SLICE, name: 'decode-slices' });
function sizeOf(reply) {
    const r = (reply ?? {});
    const { width, height, handle } = r;
    const whole = (v) => typeof v === 'number' && Number.isInteger(v) && v > 0;
    if (!whole(width) || !whole(height) || !whole(handle))
        throw new DecodeRefused('解码结果无效');
    return { width, height, handle };
}
/**
 * Decodes the photo at `filePath` into the buffer `bufferFor` gives for its
 * byte size (width × height × 4 bytes, RGBA, upright); `between` runs
 * between two slices (a chance for the page to paint).
 */
export async function decodeImageInto(filePath, bufferFor, between = () => Promise.resolve()) {
    let reply;
    try {
        reply = await invoke('plugin:encoder|decode', { filePath, hold: true });
    }
    catch (err) {
        throw decodeRefusalOf(err);
    }
    const { width, height, handle } = sizeOf(reply);
    const total = width * height * 4;
    let read = 0;
    try {
        const out = await bufferFor(total);
        if (out.byteLength !== total)
            throw new Error('解码缓冲区大小不符');
        while (read < total) {
            if (read > 0)
                await between();
            const landing = new Uint8Array(slices.take(READ_SLICE, { larger: true }) ?? new ArrayBuffer(READ_SLICE));
            try {
                const length = Math.min(READ_SLICE, total - read);
                let slice;
                try {
                    slice = await invoke('plugin:encoder|decode_read', { handle, offset: read, length }, { into: landing });
                }
                catch (err) {
                    const text = typeof err === 'string' ? err : err instanceof Error ? err.message : String(err);
                    // The host lets the oldest held picture go to bound its memory:
                    // this photo then takes the page's own road.
                    if (text.includes(LET_GO))
                        throw new DecodeRefused(text);
                    throw err;
                }
                const bytes = slice instanceof ArrayBuffer ? new Uint8Array(slice) : slice instanceof Uint8Array ? slice : null;
                if (!bytes || bytes.byteLength === 0 || read + bytes.byteLength > total)
                    throw new Error('解码结果无效');
                out.set(bytes, read);
                read += bytes.byteLength;
            }
            finally {
                // The reply may be a view of it: given back only once copied out.
                slices.give(landing.buffer);
            }
        }
        return { width, height, data: out };
    }
    finally {
        // The host lets a picture go once it was read to the end; one given up on is let go here.
        if (read < total)
            invoke('plugin:encoder|decode_release', { handle }).catch(() => undefined);
    }
}
