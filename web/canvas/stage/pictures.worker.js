// Decodes a board picture at a reduced size off the page's thread and hands
// the bitmap over (transferred, not copied).
import { serveRequests, transferring } from '../../framework/workers';
serveRequests(async ({ src, width, height }) => {
    const res = await fetch(src);
    if (!res.ok)
        throw new Error(`读取图片失败：${res.status}`);
    const blob = await res.blob();
    const bitmap = await createImageBitmap(blob, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high', imageOrientation: 'from-image' });
    return transferring({ bitmap }, [bitmap]);
});
