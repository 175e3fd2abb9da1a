// Paints an info card from its layout.
import { applyFont } from '../canvas';
import { buildInfoCardLayout } from './layout';
export function roundRectPath(ctx, x, y, w, h, radius) {
    const r = Math.max(0, Math.min(radius, w / 2, h / 2));
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
}
export function starPath(ctx, cx, cy, R) {
    ctx.beginPath();
    for (let i = 0; i < 10; i++) {
        const r = i % 2 === 0 ? R : 0.42 * R;
        const a = -Math.PI / 2 + (i * Math.PI) / 5;
        const px = cx + r * Math.cos(a);
        const py = cy + r * Math.sin(a);
        if (i === 0)
            ctx.moveTo(px, py);
        else
            ctx.lineTo(px, py);
    }
    ctx.closePath();
}
function cloud(ctx, cx, cy, s) {
    ctx.beginPath();
    ctx.arc(cx - 0.22 * s, cy - 0.02 * s, 0.2 * s, 0, Math.PI * 2);
    ctx.moveTo(cx + 0.22 * s + 0.2 * s, cy - 0.02 * s);
    ctx.arc(cx + 0.22 * s, cy - 0.02 * s, 0.2 * s, 0, Math.PI * 2);
    ctx.moveTo(cx + 0.26 * s, cy - 0.14 * s);
    ctx.arc(cx, cy - 0.14 * s, 0.26 * s, 0, Math.PI * 2);
    ctx.rect(cx - 0.42 * s, cy - 0.02 * s, 0.84 * s, 0.26 * s);
    ctx.fill('nonzero');
}
/** Fills (and for sun and snow strokes) one icon in the current fill and stroke colour. */
export function drawInfoCardIconPath(ctx, kind, cx, cy, s) {
    switch (kind) {
        case 'sun': {
            ctx.beginPath();
            ctx.arc(cx, cy, 0.26 * s, 0, Math.PI * 2);
            ctx.fill();
            ctx.beginPath();
            for (let i = 0; i < 8; i++) {
                const a = (i * Math.PI) / 4;
                ctx.moveTo(cx + 0.34 * s * Math.cos(a), cy + 0.34 * s * Math.sin(a));
                ctx.lineTo(cx + 0.44 * s * Math.cos(a), cy + 0.44 * s * Math.sin(a));
            }
            ctx.lineWidth = 0.06 * s;
            ctx.lineCap = 'round';
            ctx.stroke();
            break;
        }
        case 'cloud':
            cloud(ctx, cx, cy, s);
            break;
        case 'rain':
            cloud(ctx, cx, cy - 0.08 * s, s);
            ctx.beginPath();
            for (const x of [cx - 0.18 * s, cx, cx + 0.18 * s]) {
                ctx.moveTo(x, cy + 0.2 * s);
                ctx.lineTo(x - 0.05 * s, cy + 0.34 * s);
                ctx.lineTo(x + 0.05 * s, cy + 0.34 * s);
                ctx.closePath();
            }
            ctx.fill();
            break;
        case 'snow':
            cloud(ctx, cx, cy - 0.08 * s, s);
            ctx.beginPath();
            for (const x of [cx - 0.18 * s, cx, cx + 0.18 * s]) {
                for (const deg of [0, 60, 120]) {
                    const a = (deg * Math.PI) / 180;
                    ctx.moveTo(x - 0.06 * s * Math.cos(a), cy + 0.28 * s - 0.06 * s * Math.sin(a));
                    ctx.lineTo(x + 0.06 * s * Math.cos(a), cy + 0.28 * s + 0.06 * s * Math.sin(a));
                }
            }
            ctx.lineWidth = 0.03 * s;
            ctx.lineCap = 'round';
            ctx.stroke();
            break;
        case 'pin': {
            const py = cy - 0.16 * s;
            ctx.beginPath();
            ctx.arc(cx, py, 0.3 * s, 0.82 * Math.PI, 0.18 * Math.PI);
            ctx.lineTo(cx, cy + 0.44 * s);
            ctx.closePath();
            ctx.moveTo(cx + 0.126 * s, py);
            ctx.arc(cx, py, 0.126 * s, 0, Math.PI * 2);
            ctx.fill('evenodd');
            break;
        }
        case 'footprints':
            for (const [px, py] of [
                [cx - 0.2 * s, cy + 0.16 * s],
                [cx + 0.22 * s, cy - 0.18 * s],
            ]) {
                ctx.save();
                ctx.translate(px, py);
                ctx.rotate(-0.35);
                ctx.beginPath();
                ctx.ellipse(0, 0, 0.15 * s, 0.3 * s, 0, 0, Math.PI * 2);
                for (const tx of [-0.12 * s, 0, 0.12 * s]) {
                    ctx.moveTo(tx + 0.07 * s, -0.3 * s);
                    ctx.arc(tx, -0.3 * s, 0.07 * s, 0, Math.PI * 2);
                }
                ctx.fill();
                ctx.restore();
            }
            break;
    }
}
function setShadow(ctx, on, size) {
    if (on) {
        ctx.shadowColor = 'rgba(0, 0, 0, 0.75)';
        ctx.shadowBlur = Math.max(2, 0.12 * size);
        ctx.shadowOffsetX = Math.max(1, 0.05 * size);
        ctx.shadowOffsetY = Math.max(1, 0.05 * size);
    }
    else {
        ctx.shadowColor = 'rgba(0, 0, 0, 0)';
        ctx.shadowBlur = 0;
        ctx.shadowOffsetX = 0;
        ctx.shadowOffsetY = 0;
    }
}
function drawText(ctx, item) {
    applyFont(ctx, item.font);
    ctx.fillStyle = item.color;
    ctx.fillText(item.text, item.x, item.baseline);
}
export function addInfoCardWatermark(ctx, layer, W, H, measure) {
    const layout = buildInfoCardLayout(layer, W, H, measure);
    if (!layout)
        return;
    const card = layer.infoCard;
    const a = card.opacity ?? layer.opacity ?? 0.5;
    const { box } = layout;
    const radius = Math.min(0.14 * box.height, 0.02 * box.width);
    ctx.save();
    try {
        ctx.translate(layout.rotationCenterX, layout.rotationCenterY);
        ctx.rotate(((layer.rotation ?? 0) * Math.PI) / 180);
        ctx.translate(-layout.rotationCenterX, -layout.rotationCenterY);
        ctx.textAlign = 'left';
        ctx.textBaseline = 'alphabetic';
        setShadow(ctx, false, 0);
        const bgOpacity = card.bgOpacity ?? 0;
        if (bgOpacity > 0.02) {
            ctx.globalAlpha = a * bgOpacity;
            ctx.fillStyle = card.bgColor ?? '#000000';
            roundRectPath(ctx, box.x, box.y, box.width, box.height, radius);
            ctx.fill();
        }
        ctx.globalAlpha = a;
        for (const r of [layout.bar, layout.mainDivider]) {
            if (!r)
                continue;
            ctx.fillStyle = r.color;
            ctx.fillRect(r.x, r.y, r.width, r.height);
        }
        for (const band of layout.titleBars) {
            ctx.save();
            roundRectPath(ctx, box.x, box.y, box.width, box.height, radius);
            ctx.clip();
            ctx.fillStyle = band.color;
            ctx.fillRect(box.x, band.y, box.width, band.height);
            ctx.restore();
            drawText(ctx, band.text);
        }
        if (layout.dashes.length > 0) {
            ctx.save();
            ctx.globalAlpha = 0.6 * a;
            ctx.strokeStyle = card.subColor ?? '#FFFFFF';
            ctx.lineWidth = Math.max(1, 0.0015 * W);
            ctx.setLineDash([0.012 * W, 0.01 * W]);
            for (const d of layout.dashes) {
                ctx.beginPath();
                ctx.moveTo(d.x1, d.y);
                ctx.lineTo(d.x2, d.y);
                ctx.stroke();
            }
            ctx.restore();
        }
        const shadow = layout.textShadow;
        if (layout.grid) {
            ctx.save();
            ctx.globalAlpha = 0.45 * a;
            ctx.fillStyle = layout.grid.color;
            for (const d of layout.grid.dividers)
                ctx.fillRect(d.x, d.y, d.width, d.height);
            ctx.restore();
            for (const item of layout.grid.items) {
                setShadow(ctx, shadow, item.size);
                drawText(ctx, item);
            }
        }
        if (layout.rating) {
            const st = layout.rating;
            setShadow(ctx, shadow, st.radius);
            for (let k = 0; k < st.count; k++) {
                const cx = st.x + k * (2 * st.radius + st.gap);
                const full = k < st.full;
                const half = !full && k === st.full && st.half;
                ctx.fillStyle = st.color;
                if (full) {
                    starPath(ctx, cx, st.y, st.radius);
                    ctx.fill();
                    continue;
                }
                if (half) {
                    ctx.save();
                    ctx.beginPath();
                    ctx.rect(cx - st.radius, st.y - st.radius, st.radius, 2 * st.radius);
                    ctx.clip();
                    starPath(ctx, cx, st.y, st.radius);
                    ctx.fill();
                    ctx.restore();
                }
                ctx.save();
                ctx.globalAlpha = 0.55 * a;
                ctx.strokeStyle = st.color;
                ctx.lineWidth = st.outlineWidth;
                ctx.lineJoin = 'round';
                starPath(ctx, cx, st.y, st.radius);
                ctx.stroke();
                ctx.restore();
            }
        }
        for (const icon of layout.icons) {
            setShadow(ctx, shadow, icon.size);
            ctx.fillStyle = icon.color;
            ctx.strokeStyle = icon.color;
            drawInfoCardIconPath(ctx, icon.kind, icon.cx, icon.cy, icon.size);
        }
        for (const item of layout.items) {
            setShadow(ctx, shadow, item.size);
            drawText(ctx, item);
        }
    }
    finally {
        ctx.restore();
    }
}
