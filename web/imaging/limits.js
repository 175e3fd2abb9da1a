// The web view creates canvases above this many pixels but leaves them
// blank: such an image must fail with a reason, never be written empty.
import { MAX_CANVAS_PIXELS } from './canvas';
export { MAX_CANVAS_PIXELS };
export function drawableSizeError(width, height) {
    if (!(width > 0 && height > 0))
        return '图片尺寸为 0，无法处理';
    if (width * height > MAX_CANVAS_PIXELS)
        return `图片过大（${width}×${height}，超过 ${MAX_CANVAS_PIXELS} 像素），无法绘制`;
    return null;
}
