// The annotation page without React: saving drawn pictures (also used by the
// free canvas), the marks and their records, geometry, legend layout and
// leader routing, the renderer and the export flows. Tests and other
// features import this entry alone.
export * from './save';
export * from './records';
export * from './geometry';
export * from './routing';
export * from './text';
export * from './layout';
export * from './marks';
export * from './fields';
export * from './render';
export * from './exportFlow';
