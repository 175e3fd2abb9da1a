// The adjustment page's export: each photo goes through the adjustment engine
// (whose kernel workers draw it: the page neither draws nor reads the
// full-size picture), and the page's own format settings choose the output.
// A configuration whose every step the host repeats byte for byte (the
// filters, the blur, the perspective warp) can skip the page altogether.
import { hostAdjustConfig, ImageModifier } from '../engine';
export const adjustExport = {
    mode: 'modify',
    defaultSuffix: '_修改',
    outputOf: (c) => ({ format: c.format, quality: c.quality, autoFormat: c.autoFormat }),
    hostAdjust: (c) => hostAdjustConfig(c),
    renderOnPage: (image, c, output) => ImageModifier.modifyImagePixels(image, {
        ...c,
        originalWidth: image.naturalWidth,
        originalHeight: image.naturalHeight,
        format: output.format,
        quality: output.quality,
        autoFormat: output.autoFormat,
    }),
};
