import { runInpaint } from '../../ai/inpaint';
import { gaussianBlurGrey, holdCutout, refineMatte, removeBackground } from '../../ai/matting';
import { context2d, createCanvas } from '../../imaging/canvas';
import { withDecodedImage } from '../../library/model';
const real = { runInpaint, removeBackground, refineMatte, holdCutout };
let engines = real;
/** Tests hand in fakes; null puts the real engines back. */
export function setAiEngines(next) {
    engines = next ?? real;
}
/** The code Gaussian the lasso feather softens the fix-up masks with. */
export const greyBlur = (plane, width, height, sigma) => gaussianBlurGrey(plane, width, height, sigma);
export const aiEngines = () => engines;
/** The picture at its natural size on a canvas that is read often; the decode is let go after. */
export function loadSourceCanvas(image) {
    return withDecodedImage(image, (img) => {
        const canvas = createCanvas(img.naturalWidth, img.naturalHeight);
        const ctx = context2d(canvas, true);
        if (!ctx)
            throw new Error('无法创建图片上下文');
        ctx.drawImage(img, 0, 0);
        return canvas;
    });
}
/** Lets a canvas's pixels go at once instead of when the collector runs. */
export function releaseCanvas(canvas) {
    if (!canvas)
        return;
    canvas.width = 0;
    canvas.height = 0;
}
/** RGBA rows on a new canvas (for a result the page shows and keeps). */
export function pixelsCanvas(pixels) {
    const canvas = createCanvas(pixels.width, pixels.height);
    const ctx = context2d(canvas, true);
    if (!ctx)
        throw new Error('无法创建图片上下文');
    ctx.putImageData(new ImageData(pixels.data, pixels.width, pixels.height), 0, 0);
    return canvas;
}
