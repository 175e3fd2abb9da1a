// The watermark page as the shell mounts it.
export { WatermarkContainer } from './WatermarkContainer';
export { WatermarkProvider } from './WatermarkProvider';
