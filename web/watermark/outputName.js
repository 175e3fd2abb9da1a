// The output names live in the imaging kit; the watermark page's model offers them as before.
export * from '../imaging/outputName';
