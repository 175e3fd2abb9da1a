// Types the shell and the pages share: the counters a page reports and the
// handle through which the shell and the processing sidebar drive a page.
export const EMPTY_BATCH_STATS = Object.freeze({ completed: 0, processing: 0, failed: 0, total: 0 });
