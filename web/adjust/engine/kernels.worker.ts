// A kernel worker: answers band requests and hands both buffers back, so
// the pool reuses them for the next band instead of allocating.
import { newScratch, runKernel, type KernelRequest } from './kernelOps';

const scratch = newScratch();

self.onmessage = (e: MessageEvent<KernelRequest>) => {
  const reply = runKernel(e.data, scratch);
  (self as unknown as Worker).postMessage(reply, [reply.src, reply.dst]);
};
