// Drops from the library strip: which drags the board takes and what they carry.
import { diskImageUrl, diskSourceOf } from '../../library/model';
export const STRIP_DRAG_TYPE = 'application/json';
/** The drop effect for a drag the board accepts; absent or "uninitialized" allows everything. */
export function dropEffectFor(allowed) {
    const a = !allowed || allowed === 'uninitialized' ? 'all' : allowed;
    if (a === 'all' || a.toLowerCase().includes('move'))
        return 'move';
    if (a.toLowerCase().includes('copy'))
        return 'copy';
    return 'move';
}
/** The library id a strip drag carries; null for data that is not JSON or names no image. */
export function droppedImageId(data) {
    try {
        const parsed = JSON.parse(data);
        if (parsed && typeof parsed === 'object' && 'imageId' in parsed) {
            const id = parsed.imageId;
            return typeof id === 'string' && id !== '' ? id : null;
        }
    }
    catch {
        return null;
    }
    return null;
}
/**
 * The picture a dropped library image puts on the board. Pictures with their
 * own bytes go over as bytes (the board makes its own address from them); a
 * disk photo goes over as its disk address. The library's object URL is
 * never borrowed: the library revokes it when the image leaves, and the
 * board's copy would then export as a placeholder. A disk import still
 * loading has neither yet and is not placed.
 */
export function pictureForDrop(image) {
    const natural = { imageId: image.id, naturalW: image.width > 0 ? image.width : 800, naturalH: image.height > 0 ? image.height : 600 };
    if (image.sourceBlob)
        return { src: image.objectUrl, blob: image.sourceBlob, ...natural };
    const path = diskSourceOf(image);
    return path !== null ? { src: diskImageUrl(path), ...natural } : null;
}
