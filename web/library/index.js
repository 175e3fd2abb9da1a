// The shared image library: the one list of images every page works on,
// relay and stash, export settings and output files, presets and capture
// metadata. `./model` holds the parts without React, `./ui` the components;
// this entry offers both with the providers and their hooks.
export * from './model';
export * from './SharedImageProvider';
export * from './RelayProvider';
export * from './StashProvider';
export * from './pageRunners';
export * from './ui';
export { ProcessingPanel, ProcessingPanelProvider } from './ProcessingPanelSlot';
