// Large buffers kept for reuse while work goes on. A fresh buffer of
// megabytes is zero-filled on first touch, on the thread that touches it,
// and leaves the collector one more to find; reusing a few keeps both off
// the page's thread. Everything kept is let go after a few idle seconds, so
// finished work holds nothing.
export class BufferPool {
  private readonly free: ArrayBuffer[] = [];
  private idle: ReturnType<typeof setTimeout> | undefined;

  constructor(private readonly keepMs = 5000) {}

  /** A kept buffer of exactly `byteLength` bytes, if there is one. */
  take(byteLength: number): ArrayBuffer | undefined {
    const at = this.free.findIndex((b) => b.byteLength === byteLength);
    return at >= 0 ? this.free.splice(at, 1)[0] : undefined;
  }

  give(buffer: ArrayBuffer | undefined): void {
    // A buffer handed to a worker meanwhile has no bytes left to reuse.
    if (!buffer || buffer.byteLength === 0) return;
    this.free.push(buffer);
    clearTimeout(this.idle);
    this.idle = setTimeout(() => this.free.splice(0), this.keepMs);
  }
}
