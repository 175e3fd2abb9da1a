// The watermark page's export: its photos are drawn with its layers (off the
// page's thread in its render workers, or on a page canvas), and in a batch
// every photo but the selected one prints its own capture data on its info
// cards; the user is asked first when they typed card values by hand.
import { drawableSizeError } from '../imaging/limits';
import { formatAltitude, formatCoords } from '../library/model';
import { refillInfoCardForPhoto } from './infoCard/autofill';
import { blendsWithinALevel, marksPossible, readsBrightness } from './marks';
import { renderWatermarkLayers } from './render';
function expectedTexts(image) {
    const num = (v) => typeof v === 'number' && Number.isFinite(v);
    return {
        time: image.exifDateTime ? image.exifDateTime.slice(0, 16) : null,
        altitude: num(image.exifAltitude) ? formatAltitude(image.exifAltitude) : null,
        coords: num(image.exifLatitude) && num(image.exifLongitude) ? formatCoords(image.exifLatitude, image.exifLongitude) : null,
    };
}
const cardsOf = (config, layers) => [config?.infoCard, ...layers.map((l) => l.infoCard)].filter((c) => Boolean(c));
export function hasManualInfoCardEdits(config, layers, image) {
    const expected = expectedTexts(image);
    return cardsOf(config, layers).some((card) => (card.lines ?? []).some((line) => {
        if (line.id !== 'time' && line.id !== 'altitude' && line.id !== 'coords')
            return false;
        const want = expected[line.id];
        const text = line.text.trim();
        return want !== null && text !== '' && text !== want;
    }));
}
function captureOf(image) {
    return {
        dateTime: image.exifDateTime,
        altitude: image.exifAltitude,
        latitude: image.exifLatitude,
        longitude: image.exifLongitude,
    };
}
/** The layer stack with every info card refilled from this photo's own capture data. */
export function layersForPhoto(layers, image) {
    const meta = captureOf(image);
    return layers.map((layer) => layer.infoCard?.lines ? { ...layer, infoCard: { ...layer.infoCard, lines: refillInfoCardForPhoto(layer.infoCard.lines, meta) } } : layer);
}
export function configForPhoto(config, image) {
    if (!config?.infoCard?.lines)
        return config;
    return { ...config, infoCard: { ...config.infoCard, lines: refillInfoCardForPhoto(config.infoCard.lines, captureOf(image)) } };
}
/** The config alone stands for a one-layer stack when the page has no layers. */
export function stackOf(layers, config) {
    if (layers.length > 0)
        return [...layers];
    return config ? [{ ...config, id: 'config', visible: true }] : [];
}
/** The photo with the layers drawn, on a page canvas of its natural size. */
export async function applyWatermarkLayers(image, layers, config) {
    if (!image.complete || !(image.naturalWidth > 0))
        throw new Error('Invalid image: not fully loaded or has zero size');
    const tooLarge = drawableSizeError(image.naturalWidth, image.naturalHeight);
    if (tooLarge)
        throw new Error(tooLarge);
    const canvas = document.createElement('canvas');
    await renderWatermarkLayers(canvas, image, stackOf(layers, config));
    return canvas;
}
export const INFO_CARD_QUESTION = {
    message: '检测到你手动修改过打卡信息（时间 / 海拔 / 经纬度）。批量处理时，除当前选中的这张图外，其余每张图都将使用各自的拍摄信息，手动修改的内容不会套用到其他图片。是否继续？',
    title: '打卡信息提示',
};
export const watermarkExport = {
    mode: 'watermark',
    defaultSuffix: '_水印',
    forPhoto: (d, image) => ({ config: configForPhoto(d.config, image), layers: layersForPhoto(d.layers, image) }),
    batchQuestion: (d, selected) => (hasManualInfoCardEdits(d.config, d.layers, selected) ? INFO_CARD_QUESTION : null),
    renderOnPage: (image, d) => applyWatermarkLayers(image, d.layers, d.config),
    worker: {
        spawn: () => new Worker(new URL('./render.worker.ts', import.meta.url), { type: 'module' }),
        settings: (d) => stackOf(d.layers, d.config),
    },
    marks: {
        settings: (d) => {
            const stack = stackOf(d.layers, d.config);
            if (!marksPossible(stack) || !stack.every(blendsWithinALevel))
                return null;
            return { settings: stack, brightness: stack.some(readsBrightness) };
        },
    },
};
