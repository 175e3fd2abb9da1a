// What the benches read through the page's automation probe: the seconds of
// each export step, and the host's own decode and encode of the same photo
// and output size as the reference measured in the same run.
import { decodeImageInto, encodeImage, encodeImageToFile } from '../framework';
import { stepSeconds } from './host';
export const lastStepSeconds = () => ({ ...stepSeconds });
/**
 * The host decoder's time for `path` and the host encoder's time for an
 * output of `width` × `height` (the photo at the left, white beyond), once
 * bytes back and once written to `outPath`.
 */
export async function hostReference(path, width, height, type, quality, outPath) {
    let t0 = performance.now();
    const photo = await decodeImageInto(path, (n) => new Uint8Array(n), () => new Promise((r) => setTimeout(r, 0)));
    const decode = (performance.now() - t0) / 1000;
    const data = new Uint8ClampedArray(width * height * 4).fill(255);
    const rowBytes = Math.min(photo.width, width) * 4;
    for (let y = 0; y < Math.min(photo.height, height); y++)
        data.set(photo.data.subarray(y * photo.width * 4, y * photo.width * 4 + rowBytes), y * width * 4);
    const pixels = { width, height, data };
    t0 = performance.now();
    await encodeImage(pixels, type, quality);
    const encode = (performance.now() - t0) / 1000;
    t0 = performance.now();
    await encodeImageToFile(pixels, type, quality, outPath);
    return { decode, encode, encodeWrite: (performance.now() - t0) / 1000 };
}
