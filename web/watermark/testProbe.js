// Under WebDriver only: the renderer reachable from end-to-end tests, which
// run it on the web view's real canvas.
import { exposeForAutomation } from '../framework/automation';
import { canvasMeasurer } from './canvas';
import { renderWatermarkLayers } from './render';
import { computeWatermarkBox } from './renderer';
import { renderPhotoTimed } from './timedRender';
import { WatermarkWorker } from './workerClient';
exposeForAutomation('watermark', {
    renderWatermarkLayers,
    computeWatermarkBox,
    canvasMeasurer,
    renderPhotoTimed,
    createWorker: () => new WatermarkWorker(),
});
