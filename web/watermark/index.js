// The watermark engine: layers, fills, layout, info cards and drawing.
//
// For the processing panel (single and batch export):
//
//   const ctx = await renderWatermarkLayers(canvasOrContext, image, layers);
//     Sizes a canvas target to the image, draws the image, then every visible
//     layer bottom first. Works on a page canvas, an OffscreenCanvas and in a
//     worker. Rejects with "水印图片加载失败: …" when a watermark picture cannot
//     be decoded. Encode the result with encodeImage of web/framework/encode.
//
//   const worker = new WatermarkWorker();
//   const { bytes } = await worker.render(photoBlob, layers, 'image/jpeg', 0.92);
//     The same render and encode in a worker; one worker per core in a batch.
//
//   let counters = {};
//   ({ fileName, counters } = generateOutputFileName(name, format, mode, customSuffix, '_水印', counters));
//     Start a run with no counters and keep the returned ones for the next name.
//
//   refillInfoCardForPhoto(lines, captureMeta)
//     The card lines of another photo of a batch, refilled from its own capture data.
export * from './fills';
export * from './layers';
export * from './layout';
export * from './outputName';
export * from './imageSync';
export { renderWatermarkLayers, MAX_CANVAS_PIXELS } from './render';
export { WatermarkRenderer, addWatermarkToCanvasInternal, addWatermarkToCanvas, addWatermarkToImage, computeWatermarkBox, createTextFill, drawTextDecorations, isTextGradient, loadImageFromDataUrl, watermarkImageCache, shadowCss, } from './renderer';
export { getImageBrightness, detectBackgroundBrightness } from './brightness';
export { canvasMeasurer, applyFont } from './canvas';
export { WatermarkWorker } from './workerClient';
export { renderPhotoTimed } from './timedRender';
export * from './infoCard/model';
export * from './infoCard/dates';
export * from './infoCard/memory';
export * from './infoCard/autofill';
export { buildInfoCardLayout, ratingStars, weatherIcon } from './infoCard/layout';
export { addInfoCardWatermark, roundRectPath, starPath, drawInfoCardIconPath } from './infoCard/draw';
export { downloadCanvasAsImage } from './download';
export * from './layerPresets';
export { templatePreviewSvg } from './infoCard/preview';
// The page's state and editing pieces; the adjustment page reuses the preview ("modify" mode).
export { WatermarkProvider, useWatermarkContext } from './ui/WatermarkProvider';
export { WatermarkContainer } from './ui/WatermarkContainer';
export { PreviewPanel } from './ui/PreviewPanel';
export { DUPLICATE_OFFSET } from './ui/previewMath';
export { FillPicker } from '../imaging/ui/FillPicker';
export { GradientEditor } from '../imaging/ui/GradientEditor';
export { RichTextEditor } from './ui/RichTextEditor';
export { WatermarkLayerPanel } from './ui/WatermarkLayerPanel';
export { LayerSetPresetButton } from './ui/LayerSetPresetButton';
export { WatermarkConfigurator } from './ui/WatermarkConfigurator';
export { positionLabels } from './ui/pageLogic';
