import { paintable, paintOrder, renderFreeCanvas } from '../render/renderFreeCanvas';
/** The decode size of a picture drawn at `scale` output pixels per board unit: never above its natural size. */
export function decodeSize(el, scale) {
    const nw = el.naturalW > 0 ? el.naturalW : 1;
    const nh = el.naturalH > 0 ? el.naturalH : 1;
    const fit = (el.fit === 'contain' ? Math.min : Math.max)(el.w / nw, el.h / nh);
    const f = Math.min(1, Math.max(0, fit * scale));
    return { width: Math.max(1, Math.ceil(nw * f)), height: Math.max(1, Math.ceil(nh * f)) };
}
/** Draws the job; the number of pictures that could not be read (drawn as the placeholder). */
export async function drawBoard(ctx, job, text, decode) {
    const { doc } = job;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, job.width, job.height);
    const bg = job.bg.kind === 'solid' ? paintable(job.bg.color) : null;
    if (bg) {
        ctx.fillStyle = bg;
        ctx.fillRect(0, 0, job.width, job.height);
    }
    const base = {
        scale: job.scale,
        ox: job.x,
        oy: job.y,
        vpW: job.width,
        vpH: job.height,
        imgCache: new Map(),
        text,
        uiDiv: 1,
        labelFollowCurve: job.labelFollowCurve,
        smartConnect: job.smartConnect,
    };
    const pass = (ids, imgCache = base.imgCache) => {
        const only = new Set(ids);
        if (only.size > 0)
            renderFreeCanvas(ctx, doc, { ...base, imgCache, only });
    };
    pass(doc.connectors.filter((c) => c.from.type === 'element').map((c) => c.id));
    let run = [];
    let failed = 0;
    for (const el of paintOrder(doc.elements)) {
        if (el.kind !== 'image') {
            run.push(el.id);
            continue;
        }
        pass(run);
        run = [];
        const size = decodeSize(el, job.scale);
        let picture = null;
        try {
            picture = await decode(el, size.width, size.height);
        }
        catch {
            failed += 1;
        }
        try {
            pass([el.id], new Map(picture ? [[el.src, picture]] : []));
        }
        finally {
            picture?.close?.();
        }
    }
    pass(run);
    pass(doc.connectors.filter((c) => c.from.type === 'annotation').map((c) => c.id));
    return { failed };
}
/** The pictures of a board in the order `drawBoard` asks for them, with the size each is decoded at. */
export function picturesInDrawOrder(job) {
    return paintOrder(job.doc.elements).flatMap((el) => (el.kind === 'image' ? [{ el, size: decodeSize(el, job.scale) }] : []));
}
/** A fed picture made drawable at the decode size (pixels arrive decoded; bytes are decoded here). */
export async function toDrawable(fed, width, height) {
    if (!fed)
        throw new Error('图片读取失败');
    const bitmap = fed.kind === 'pixels'
        ? await createImageBitmap(new ImageData(new Uint8ClampedArray(fed.data), fed.width, fed.height))
        : await createImageBitmap(fed.blob, { resizeWidth: width, resizeHeight: height, resizeQuality: 'high', imageOrientation: 'from-image' });
    return { source: bitmap, width: bitmap.width, height: bitmap.height, close: () => bitmap.close() };
}
