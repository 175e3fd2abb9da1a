import { createCanvas, context2d } from '../../imaging/canvas';
import { createCanvasGradient } from './fill';
const fin = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
export function effectiveBorderWidth(config, canvas) {
    const pct = fin(config.borderWidthPercent);
    if (config.borderWidthUnit === '%' && pct > 0)
        return Math.round((Math.min(canvas.width, canvas.height) * pct) / 100);
    return fin(config.borderWidth);
}
export function effectiveRadius(config, width, height) {
    const short = Math.min(width, height);
    if (config.circleMode)
        return Math.max(1, Math.round(short / 2));
    const pct = config.borderRadiusUnit === '%';
    const value = pct ? fin(config.borderRadiusPercent) : fin(config.borderRadius);
    if (value <= 0)
        return 0;
    return pct ? Math.round((short * value) / 100) : Math.round(value);
}
export function roundRectPath(ctx, x, y, width, height, radius) {
    const r = Math.max(0, Math.min(radius, width / 2, height / 2));
    ctx.beginPath();
    if (!(r > 0)) {
        ctx.rect(x, y, width, height);
    }
    else {
        ctx.moveTo(x + r, y);
        ctx.arcTo(x + width, y, x + width, y + height, r);
        ctx.arcTo(x + width, y + height, x, y + height, r);
        ctx.arcTo(x, y + height, x, y, r);
        ctx.arcTo(x, y, x + width, y, r);
    }
    ctx.closePath();
}
export function ellipsePath(ctx, x, y, width, height) {
    if (typeof ctx.ellipse !== 'function') {
        roundRectPath(ctx, x, y, width, height, Math.min(width, height) / 2);
        return;
    }
    ctx.beginPath();
    ctx.ellipse(x + width / 2, y + height / 2, Math.max(0, width / 2), Math.max(0, height / 2), 0, 0, Math.PI * 2);
    ctx.closePath();
}
export function shapePath(ctx, config, x, y, width, height, radius) {
    if (config.circleMode)
        ellipsePath(ctx, x, y, width, height);
    else
        roundRectPath(ctx, x, y, width, height, radius);
}
export function createBorderFill(ctx, config, width, height) {
    const fill = config.borderColor;
    if (typeof fill === 'string')
        return fill === '' ? '#000000' : fill;
    if (!fill || typeof fill !== 'object')
        return '#000000';
    if (fill.type === 'solid')
        return fill.color || '#000000';
    if (fill.type === 'gradient') {
        try {
            const g = createCanvasGradient(ctx, 0, 0, width, height, fill.gradType, fill.angle, fill.stops ?? []);
            if (g)
                return g;
        }
        catch {
            // An unparsable stop colour: fall back to the first stop below.
        }
        return fill.stops?.[0]?.color || '#000000';
    }
    return '#000000';
}
function newContext(width, height) {
    const canvas = createCanvas(width, height);
    const ctx = context2d(canvas);
    if (!ctx)
        throw new Error('canvas 2d 上下文不可用');
    return { canvas, ctx };
}
/** Inner border: the outer bw pixels are painted over; the picture keeps its size. */
export function drawBorder(canvas, config, bw) {
    if (!(bw > 0))
        return canvas;
    const { width, height } = canvas;
    const r = effectiveRadius(config, width, height);
    if (r <= 0) {
        const ctx = context2d(canvas);
        if (!ctx)
            throw new Error('canvas 2d 上下文不可用');
        ctx.save();
        ctx.lineWidth = bw;
        ctx.strokeStyle = createBorderFill(ctx, config, width, height);
        ctx.strokeRect(bw / 2, bw / 2, width - bw, height - bw);
        ctx.restore();
        return canvas;
    }
    const { canvas: out, ctx } = newContext(width, height);
    ctx.save();
    shapePath(ctx, config, 0, 0, width, height, r);
    ctx.clip();
    ctx.drawImage(canvas, 0, 0);
    ctx.restore();
    shapePath(ctx, config, bw / 2, bw / 2, width - bw, height - bw, Math.max(0, r - bw / 2));
    ctx.lineWidth = bw;
    ctx.strokeStyle = createBorderFill(ctx, config, width, height);
    ctx.stroke();
    return out;
}
/** Expanding border: a new canvas grown by the border on every side. */
export function drawExpandBorder(canvas, config, bw) {
    const b = Math.round(bw);
    const W = canvas.width + 2 * b;
    const H = canvas.height + 2 * b;
    const { canvas: out, ctx } = newContext(W, H);
    const r = effectiveRadius(config, W, H);
    ctx.fillStyle = createBorderFill(ctx, config, W, H);
    if (r <= 0) {
        ctx.fillRect(0, 0, W, H);
        ctx.drawImage(canvas, b, b);
        return out;
    }
    shapePath(ctx, config, 0, 0, W, H, r);
    ctx.fill();
    ctx.save();
    shapePath(ctx, config, b, b, canvas.width, canvas.height, Math.max(0, r - b));
    ctx.clip();
    ctx.drawImage(canvas, b, b);
    ctx.restore();
    return out;
}
/** Rounded or elliptic clip without a border; radius 0 returns the same canvas. */
export function clipRounded(canvas, config, radius) {
    if (!(radius > 0))
        return canvas;
    const { canvas: out, ctx } = newContext(canvas.width, canvas.height);
    shapePath(ctx, config, 0, 0, canvas.width, canvas.height, radius);
    ctx.clip();
    ctx.drawImage(canvas, 0, 0);
    return out;
}
