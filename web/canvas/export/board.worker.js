// Draws a board for output on an OffscreenCanvas off the page's thread and
// hands the pixels back (transferred). The page feeds the pictures as the
// drawing reaches them (`picture` requests, by their place in drawing
// order), each answered once the drawing took it.
import { serveRequests, transferring } from '../../framework/workers';
import { context2d, createCanvas } from '../../imaging/canvas';
import { roughMeasure } from '../model/ops';
import { createTextLayout } from '../render/textLayout';
import { drawBoard, toDrawable } from './drawBoard';
import { PictureFeed } from './pictures';
const text = createTextLayout(roughMeasure);
const feeds = new Map();
// A picture that comes after its drawing ended is refused, not kept waiting.
const ended = [];
function feedOf(session) {
    let feed = feeds.get(session);
    if (!feed) {
        feed = new PictureFeed();
        if (ended.includes(session))
            feed.close();
        else
            feeds.set(session, feed);
    }
    return feed;
}
serveRequests(async (request) => {
    if (request.kind === 'picture') {
        await feedOf(request.session).put(request.index, request.picture);
        return { taken: true };
    }
    const { job, session } = request;
    const feed = feedOf(session);
    try {
        const canvas = createCanvas(job.width, job.height);
        const ctx = context2d(canvas);
        if (!ctx)
            throw new Error('无法创建画布');
        let next = 0;
        let waited = 0;
        let decoded = 0;
        const started = performance.now();
        const { failed } = await drawBoard(ctx, job, text, async (_el, width, height) => {
            const t0 = performance.now();
            const fed = await feed.take(next++);
            const t1 = performance.now();
            waited += t1 - t0;
            try {
                return await toDrawable(fed, width, height);
            }
            finally {
                decoded += performance.now() - t1;
            }
        });
        const pixels = ctx.getImageData(0, 0, job.width, job.height).data.buffer;
        // Let the canvas memory go before the reply (the process's canvas memory is capped).
        canvas.width = 1;
        canvas.height = 1;
        return transferring({ width: job.width, height: job.height, pixels, failed, waited, decoded, total: performance.now() - started }, [pixels]);
    }
    finally {
        feed.close();
        feeds.delete(session);
        ended.push(session);
        if (ended.length > 32)
            ended.shift();
    }
});
