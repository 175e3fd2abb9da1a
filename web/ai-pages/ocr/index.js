export { ocrPage } from './pageEntry';
