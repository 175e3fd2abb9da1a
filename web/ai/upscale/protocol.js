export const CANCELLED_IN_WORKER = '__cancelled__';
