// The free canvas's React-free core: records, operations, history and geometry.
export * from './model/records';
export * from './model/geometry';
export * from './model/ops';
export * from './model/history';
export * from './model/cleanup';
export * from './model/connectors';
