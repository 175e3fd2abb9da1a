// Makes photo-sized buffers for the page. The first write to each page of a
// new buffer faults it in, and for 96 MB that is some 300 ms: made and
// written here, then transferred, the buffer costs the page's thread nothing.
import { serveRequests, transferring } from '../framework/workers';
serveRequests(({ byteLength }) => {
    let buffer = null;
    try {
        buffer = new ArrayBuffer(byteLength);
        // A large buffer comes as untouched zero pages: write them so they are there.
        new Uint8Array(buffer).fill(0);
    }
    catch {
        // Out of memory here: the page tries itself and reports what it gets.
        buffer = null;
    }
    return buffer ? transferring({ buffer }, [buffer]) : { buffer };
});
