const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
const num = (v, fallback) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);
const positive = (v) => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : 0);
export function trimmedSize(width, height, t) {
    return { tw: Math.max(1, width - t.left - t.right), th: Math.max(1, height - t.top - t.bottom) };
}
export function planSize(width, height, trims, config) {
    const { tw, th } = trimmedSize(width, height, trims);
    const { left, top } = trims;
    const region = config.cropRegion;
    if (config.mode === 'freeCrop' && region) {
        const x = clamp(num(region.x, 0), 0, 1);
        const y = clamp(num(region.y, 0), 0, 1);
        const w = clamp(num(region.w, 1), 0, 1 - x);
        const h = clamp(num(region.h, 1), 0, 1 - y);
        const sw = Math.max(1, Math.round(w * tw));
        const sh = Math.max(1, Math.round(h * th));
        return { width: sw, height: sh, sx: left + Math.round(x * tw), sy: top + Math.round(y * th), sw, sh };
    }
    const wantW = positive(config.width);
    const wantH = positive(config.height);
    let W = wantW || tw;
    let H = wantH || th;
    if (config.preserveAspectRatio) {
        const ratio = tw / th;
        if (wantW && !wantH)
            H = Math.round(W / ratio);
        else if (wantH && !wantW)
            W = Math.round(H * ratio);
    }
    // A ratio far from 1 must not round a side away.
    W = Math.max(1, Math.round(W));
    H = Math.max(1, Math.round(H));
    if (config.mode === 'crop') {
        const r = W / H;
        if (tw / th > r) {
            const ww = th * r;
            const off = clamp((tw - ww) / 2 + ((tw - ww) * num(config.xOffset, 0)) / 50, 0, tw - ww);
            return { width: W, height: H, sx: left + off, sy: top, sw: ww, sh: th };
        }
        const wh = tw / r;
        const off = clamp((th - wh) / 2 + ((th - wh) * num(config.yOffset, 0)) / 50, 0, th - wh);
        return { width: W, height: H, sx: left, sy: top + off, sw: tw, sh: wh };
    }
    return { width: W, height: H, sx: left, sy: top, sw: tw, sh: th };
}
