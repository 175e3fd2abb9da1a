// Small pictures of photos on disk, made by the host (plugin:encoder|thumbnail):
// it decodes a JPEG at 1/2 … 1/8 of its size in the DCT domain and scales
// WebP while decoding, so an import never brings a photo's full bytes or a
// full-size decode into the page. GIF and BMP are refused; callers decode
// those themselves.
import { invoke } from './bridge';
function isReply(v) {
    if (!v || typeof v !== 'object')
        return false;
    const r = v;
    const whole = (x) => typeof x === 'number' && Number.isInteger(x) && x >= 0;
    return whole(r.size) && whole(r.width) && whole(r.height) && whole(r.headLength) && typeof r.thumbType === 'string' && (r.data instanceof Uint8Array || Array.isArray(r.data));
}
const UNREADABLE = ['cannot open ', 'not a file: ', 'file too large for an image: '];
export function thumbnailRefusal(err) {
    const text = typeof err === 'string' ? err : err instanceof Error ? err.message : '';
    if (text.startsWith('unsupported image format'))
        return 'unsupported';
    return UNREADABLE.some((p) => text.startsWith(p)) ? 'unreadable' : 'undecodable';
}
/** The thumbnail (shorter side `edge`) and head of the photo at `filePath`. Rejects with the host's reason. */
export async function readImageThumbnail(filePath, edge, headBytes) {
    const reply = await invoke('plugin:encoder|thumbnail', { filePath, edge, headBytes });
    if (!isReply(reply))
        throw new Error('缩略图结果无效');
    const data = reply.data instanceof Uint8Array ? reply.data : Uint8Array.from(reply.data);
    if (reply.headLength > data.length)
        throw new Error('缩略图结果无效');
    return {
        size: reply.size,
        width: reply.width,
        height: reply.height,
        // The head is read once and dropped, so it stays a view of the reply;
        // the thumbnail is kept, so it is copied out rather than holding the
        // reply's whole buffer alive.
        head: data.subarray(0, reply.headLength),
        thumb: data.slice(reply.headLength),
        thumbType: reply.thumbType,
    };
}
