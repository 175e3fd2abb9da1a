// Lets end-to-end tests and benchmarks run the engine in the real web view.
import { exposeForAutomation } from '../../framework/automation';
import { adjustPixels, boxBlurPixels } from './adjustments';
import { encodeImage } from '../../framework/encode';
import { warpCoefficients, warpPixels } from './homography';
import { ImageModifier } from './ImageModifier';
import { createPipelineWorker, pipelineWorker, setPipelineWorker } from './offthread';
import { createKernelPool, kernelPool, setKernelPool } from './pool';
import * as config from './config';
import { filterPresetSampleUrl } from './thumbnails';
exposeForAutomation('imageEngine', {
    ImageModifier,
    config,
    kernels: { adjustPixels, boxBlurPixels, warpCoefficients, warpPixels },
    kernelPool,
    createKernelPool,
    setKernelPool,
    pipelineWorker,
    createPipelineWorker,
    setPipelineWorker,
    encodeImage,
    sampleUrl: filterPresetSampleUrl,
});
