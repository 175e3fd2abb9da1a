// Where an export's pictures come from. The page reads each one at the size
// it is drawn and hands it to the drawing (in the export worker or on the
// page), in the order the board draws them, a few ahead so the host's
// decoders and the drawing overlap:
// - a photo on disk goes to the host's reduced decode: a JPEG is decoded
//   straight at the drawn size and arrives as pixels (a 24 MP photo drawn
//   210 px wide costs a fraction of its full decode); damaged data fails it;
// - any other picture (another format, a colour profile the web view
//   applies, pasted bytes) is asked of the host's damage check first, since
//   the web view draws what it could read of a broken file, and then goes as
//   its bytes, for `createImageBitmap` to decode at the drawn size.
// A picture that fails is drawn as the placeholder, and counted.
import { diskPathOf } from '../pictureAddresses';
/** The picture's data is damaged: drawn as the placeholder, never from what could be read of it. */
export class PictureDamaged extends Error {
    name = 'PictureDamaged';
}
const isDamage = (err) => err instanceof Error && (err.name === 'DecodeDamaged' || err.name === 'PictureDamaged');
/** The buffer of exactly these bytes, to transfer (a view of a larger buffer is copied out). */
function ownBuffer(data) {
    const whole = data.byteOffset === 0 && data.byteLength === data.buffer.byteLength && data.buffer instanceof ArrayBuffer;
    return whole ? data.buffer : data.slice().buffer;
}
/** Reads a picture for drawing at `size` (its natural picture scaled, upright). Rejects when it cannot be drawn. */
export async function readBoardPicture(el, size, deps) {
    const path = el.blob ? null : diskPathOf(el.src);
    if (path && deps.decodeReduced) {
        try {
            const px = await deps.decodeReduced(path, Math.min(size.width, size.height));
            return { kind: 'pixels', width: px.width, height: px.height, data: ownBuffer(px.data) };
        }
        catch (err) {
            // Refused (another format, a profile, CMYK): the web view decodes it below.
            if (isDamage(err))
                throw err;
        }
    }
    const blob = el.blob ?? (await deps.fetchBlob(el.src));
    if (deps.damage) {
        const cause = await deps.damage(path ? { filePath: path } : { data: new Uint8Array(await blob.arrayBuffer()) });
        if (cause !== null)
            throw new PictureDamaged(cause);
    }
    return { kind: 'blob', blob };
}
/** Reads in flight at most, and the decoded bytes they may hold together (one read always goes). */
export const FEED_AHEAD = 4;
export const FEED_BYTES = 64 << 20;
const bytesOf = (item) => item.size.width * item.size.height * 4;
/**
 * Reads the pictures in drawing order, up to `ahead` reads in flight within
 * `budget` decoded bytes, and hands each to `put` (null when it could not be
 * read), waiting for `put` before the next: only a few decoded pictures exist
 * at once, while the host decodes several side by side. Stops when `put` rejects.
 */
export async function feedPictures(items, read, put, ahead = FEED_AHEAD, budget = FEED_BYTES) {
    const reads = [];
    let next = 0;
    let inFlight = 0;
    let bytes = 0;
    const fill = () => {
        while (next < items.length && inFlight < ahead && (inFlight === 0 || bytes + bytesOf(items[next]) <= budget)) {
            const item = items[next];
            reads[next++] = read(item).catch(() => null);
            inFlight += 1;
            bytes += bytesOf(item);
        }
    };
    for (let k = 0; k < items.length; k++) {
        fill();
        const picture = await reads[k];
        reads[k] = undefined;
        inFlight -= 1;
        bytes -= bytesOf(items[k]);
        await put(k, picture);
    }
}
/**
 * Hands fed pictures to the drawing by their place in drawing order: `put`
 * settles once the drawing took that picture, `take` waits for it.
 */
export class PictureFeed {
    ready = new Map();
    waiting = new Map();
    pending = new Set();
    closed = null;
    put(index, picture) {
        if (this.closed)
            return Promise.reject(this.closed);
        const waiter = this.waiting.get(index);
        if (waiter) {
            this.waiting.delete(index);
            waiter(picture);
            return Promise.resolve();
        }
        return new Promise((resolve, reject) => {
            const fail = (err) => reject(err);
            this.pending.add(fail);
            this.ready.set(index, {
                picture,
                taken: () => {
                    this.pending.delete(fail);
                    resolve();
                },
            });
        });
    }
    take(index) {
        const entry = this.ready.get(index);
        if (entry) {
            this.ready.delete(index);
            entry.taken();
            return Promise.resolve(entry.picture);
        }
        if (this.closed)
            return Promise.reject(this.closed);
        return new Promise((resolve) => this.waiting.set(index, resolve));
    }
    /** The drawing ended: pictures still on their way are refused. */
    close(reason = new Error('画布导出已结束')) {
        this.closed = reason;
        this.ready.clear();
        for (const fail of this.pending)
            fail(reason);
        this.pending.clear();
    }
}
