// A kernel worker: answers band requests and hands both buffers back, so
// the pool reuses them for the next band instead of allocating.
import { serveRequests, transferring } from '../../framework/workers';
import { newScratch, runKernel } from './kernelOps';
const scratch = newScratch();
serveRequests((request) => {
    const reply = runKernel(request, scratch);
    return transferring(reply, [reply.src, reply.dst]);
});
