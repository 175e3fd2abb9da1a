// The upscaling engines' pixel work, off the page's thread. The model
// itself runs in the host, which only the page can reach: a model job
// sends each tile's tensor to the page over its port and gets the output
// back, both moved, not copied.
import { serveRequests, transferring } from '../../framework/workers';
import { context2d, createCanvas, forgetBacking } from '../../imaging/canvas';
import { lanczosResizeBand } from './lanczos';
import { upscalePixelsWithModel } from './modelEngine';
import { CANCELLED_IN_WORKER } from './protocol';
import { unsharpMaskPixels } from './sharpen';
function release(canvas) {
    forgetBacking(canvas);
    canvas.width = 0;
    canvas.height = 0;
}
function drawAndRead(source, width, height) {
    const canvas = createCanvas(width, height);
    try {
        const ctx = context2d(canvas, true);
        ctx.imageSmoothingEnabled = true;
        ctx.imageSmoothingQuality = 'high';
        ctx.drawImage(source, 0, 0, width, height);
        const image = ctx.getImageData(0, 0, width, height);
        return { data: image.data, width, height };
    }
    finally {
        release(canvas);
    }
}
function smoothPixels(pixels, width, height) {
    const from = createCanvas(pixels.width, pixels.height);
    try {
        context2d(from).putImageData(new ImageData(pixels.data, pixels.width, pixels.height), 0, 0);
        return drawAndRead(from, width, height);
    }
    finally {
        release(from);
    }
}
/** A buffer of `bytes` whose pages are already there (a fresh one costs the page its faults). */
function touched(bytes) {
    const b = new Uint8Array(bytes);
    b.fill(1);
    return b.buffer;
}
function modelJob(request) {
    const { port, nativeScale } = request;
    const waiting = new Map();
    let nextId = 1;
    let transit = null;
    let replySent = false;
    port.onmessage = (event) => {
        const answer = event.data;
        const w = waiting.get(answer.id);
        if (!w)
            return;
        waiting.delete(answer.id);
        if (answer.kind === 'ran') {
            transit = answer.data.buffer;
            w.resolve({ data: answer.data, dims: answer.dims });
        }
        else {
            w.reject(new Error(answer.cancelled ? CANCELLED_IN_WORKER : answer.error));
        }
    };
    const post = (m, transfer = []) => port.postMessage(m, transfer);
    return upscalePixelsWithModel({
        picture: request.pixels,
        scale: request.scale,
        nativeScale,
        tile: request.tile,
        // Tiles run one at a time: when the next is sent, the last output is done with.
        run: (input, dims) => new Promise((resolve, reject) => {
            const id = nextId++;
            waiting.set(id, { resolve, reject });
            const outBytes = input.byteLength * nativeScale * nativeScale;
            if (!transit || transit.byteLength < outBytes)
                transit = touched(outBytes);
            const message = { kind: 'run', id, input, dims, transit };
            const transfer = [input.buffer, transit];
            if (!replySent) {
                replySent = true;
                // Room for the largest tile's output with its header.
                message.reply = touched(outBytes + 4096);
                transfer.push(message.reply);
            }
            transit = null;
            post(message, transfer);
        }),
        onProgress: (fraction, tilesDone, tilesTotal) => post({ kind: 'progress', fraction, tilesDone, tilesTotal }),
        resize: smoothPixels,
    })
        .then((r) => transferring({ pixels: r.pixels, tiled: r.tiled, tileCount: r.tileCount, peakBytes: r.peakBytes }, [r.pixels.data.buffer]))
        .finally(() => {
        post({ kind: 'done' });
        port.close();
    });
}
serveRequests((request) => {
    switch (request.kind) {
        case 'read': {
            const { bitmap } = request;
            try {
                const pixels = drawAndRead(bitmap, bitmap.width, bitmap.height);
                return transferring(pixels, [pixels.data.buffer]);
            }
            finally {
                bitmap.close();
            }
        }
        case 'smooth': {
            const { bitmap } = request;
            try {
                const pixels = drawAndRead(bitmap, request.width, request.height);
                return transferring(pixels, [pixels.data.buffer]);
            }
            finally {
                bitmap.close();
            }
        }
        case 'lanczos': {
            const data = lanczosResizeBand(request);
            return transferring({ data }, [data.buffer]);
        }
        case 'sharpen': {
            unsharpMaskPixels(request.pixels, request.amount);
            return transferring(request.pixels, [request.pixels.data.buffer]);
        }
        case 'model':
            return modelJob(request);
    }
});
