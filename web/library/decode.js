// Decoding imported photos for the strip. Measured in the web view on a
// 6000×4000 JPEG: createImageBitmap(blob) decodes on the page's main thread
// (about 600 ms of frozen window per photo, with or without a resize), while
// an <img> decodes on WebKit's decoder threads and createImageBitmap(img)
// then scales the decoded picture in about 30 ms. The strip shows the small
// result instead of the photo: 100 full-size <img> thumbnails would keep 100
// full decodes (about 96 MB each) alive.
/** Shorter side of a thumbnail, in device pixels (the strip shows about 72 CSS px). */
export const THUMB_EDGE = 160;
async function encodeSmall(bitmap, type) {
    if (typeof OffscreenCanvas !== 'undefined') {
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const ctx = canvas.getContext('2d');
        if (!ctx)
            return null;
        ctx.drawImage(bitmap, 0, 0);
        return canvas.convertToBlob({ type, quality: 0.85 });
    }
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const ctx = canvas.getContext('2d');
    if (!ctx)
        return null;
    ctx.drawImage(bitmap, 0, 0);
    return new Promise((resolve) => canvas.toBlob((b) => resolve(b), type, 0.85));
}
async function thumbnailOf(img, width, height, mimeType) {
    const scale = Math.min(1, THUMB_EDGE / Math.min(width, height));
    const bitmap = await createImageBitmap(img, {
        resizeWidth: Math.max(1, Math.round(width * scale)),
        resizeHeight: Math.max(1, Math.round(height * scale)),
        resizeQuality: 'medium',
    });
    try {
        // JPEG thumbnails of photos are a tenth of the PNG size; PNG where transparency may matter.
        return await encodeSmall(bitmap, mimeType === 'image/jpeg' ? 'image/jpeg' : 'image/png');
    }
    finally {
        bitmap.close();
    }
}
/** Size and thumbnail of an image; rejects when the web view cannot decode it. */
export async function decodeForLibrary(blob) {
    const url = URL.createObjectURL(blob);
    const img = new Image();
    try {
        img.decoding = 'async';
        img.src = url;
        await img.decode();
        const { naturalWidth: width, naturalHeight: height } = img;
        if (!(width > 0 && height > 0))
            throw new Error('图片尺寸为 0');
        const thumb = await thumbnailOf(img, width, height, blob.type).catch(() => null);
        return { width, height, thumb };
    }
    finally {
        // Without a source the element lets go of its decoded picture.
        img.removeAttribute('src');
        URL.revokeObjectURL(url);
    }
}
