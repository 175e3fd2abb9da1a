import { initialImageSize, trimRect, trimScanScale } from './fieldMaps';
function readAsDataUrl(file) {
    return new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(String(reader.result));
        reader.onerror = () => reject(reader.error ?? new Error('read failed'));
        reader.readAsDataURL(file);
    });
}
function decode(url) {
    return new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = () => reject(new Error('decode failed'));
        img.src = url;
    });
}
/** The picture with its transparent margins cut, as a data URL with its size. */
export async function cutTransparentMargins(dataUrl) {
    const img = await decode(dataUrl);
    const width = img.naturalWidth;
    const height = img.naturalHeight;
    const whole = { url: dataUrl, width, height };
    if (!width || !height)
        return whole;
    try {
        const r = trimScanScale(width, height);
        const sw = Math.max(1, Math.round(width * r));
        const sh = Math.max(1, Math.round(height * r));
        const scan = document.createElement('canvas');
        scan.width = sw;
        scan.height = sh;
        const sctx = scan.getContext('2d', { willReadFrequently: true });
        if (!sctx)
            return whole;
        sctx.drawImage(img, 0, 0, sw, sh);
        const rect = trimRect(sctx.getImageData(0, 0, sw, sh).data, sw, sh, r, width, height);
        if (!rect)
            return whole;
        const out = document.createElement('canvas');
        out.width = rect.width;
        out.height = rect.height;
        out.getContext('2d')?.drawImage(img, rect.left, rect.top, rect.width, rect.height, 0, 0, rect.width, rect.height);
        return { url: out.toDataURL('image/png'), width: rect.width, height: rect.height };
    }
    catch {
        // Pixels that cannot be read (a tainted canvas) leave the picture as it is.
        return whole;
    }
}
/** The layer fields an uploaded file sets in a slot; rejects when the file cannot be decoded. */
export async function uploadFields(file, slot, config, photoWidth) {
    const cut = await cutTransparentMargins(await readAsDataUrl(file));
    const size = initialImageSize(cut.width, cut.height, photoWidth);
    const sizeFields = { originalWidth: cut.width, originalHeight: cut.height, scale: size.scale, width: size.width, height: size.height };
    if (slot === 'white')
        return { whiteWatermarkImage: cut.url, whiteWatermarkFileName: file.name, ...sizeFields };
    return { blackWatermarkImage: cut.url, blackWatermarkFileName: file.name, ...(config.originalWidth ? {} : sizeFields) };
}
