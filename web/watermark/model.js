// The watermark engine without React: what other features (the processing
// panel, its render workers) may use of it.
export * from './layers';
export * from './outputName';
export * from './render';
export * from './infoCard/model';
export * from './infoCard/autofill';
