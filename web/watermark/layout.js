export class WatermarkLayout {
    static calculateFontSize(c, w) {
        return Math.max(8, Math.floor((w * (c.fontSizePercent || 3)) / 100));
    }
    static calculateHorizontalSpacing(c, w) {
        return Math.max(0, Math.floor((w * (c.horizontalSpacingPercent ?? 3)) / 100));
    }
    static calculateVerticalSpacing(c, h) {
        return Math.max(0, Math.floor((h * (c.verticalSpacingPercent ?? 3)) / 100));
    }
    static calculateXOffset(c, d) {
        return Math.max(0, Math.floor((d * (c.xOffsetPercent ?? 2)) / 100));
    }
    static calculateYOffset(c, d) {
        return Math.max(0, Math.floor((d * (c.yOffsetPercent ?? 2)) / 100));
    }
    static calculateWidth(c, d) {
        return Math.max(10, Math.floor((d * (c.widthPercent || 15)) / 100));
    }
    static calculateHeight(c, d) {
        return Math.max(10, Math.floor((d * (c.heightPercent || 15)) / 100));
    }
}
export function calculatePosition(W, H, w, h, position, xo = 20, yo = 20, customX, customY) {
    switch (position) {
        case 'top-center':
            return { x: (W - w) / 2 + xo, y: yo };
        case 'top-right':
            return { x: W - w - xo, y: yo };
        case 'center-left':
            return { x: xo, y: (H - h) / 2 + yo };
        case 'center':
            return { x: (W - w) / 2 + xo, y: (H - h) / 2 + yo };
        case 'center-right':
            return { x: W - w - xo, y: (H - h) / 2 + yo };
        case 'bottom-left':
            return { x: xo, y: H - h - yo };
        case 'bottom-center':
            return { x: (W - w) / 2 + xo, y: H - h - yo };
        case 'bottom-right':
            return { x: W - w - xo, y: H - h - yo };
        case 'custom':
            return { x: (customX ?? 0.5) * W - w / 2, y: (customY ?? 0.5) * H - h / 2 };
        default:
            return { x: xo, y: yo };
    }
}
const GENERIC_FAMILIES = new Set(['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui', 'emoji', 'math', 'fangsong', 'ui-serif', 'ui-sans-serif', 'ui-monospace', 'ui-rounded']);
/**
 * A family list as one CSS text. Names are quoted and escaped so a family
 * with quotes or backslashes cannot break the font text; generic keywords
 * stay bare, since quoting them would ask for a font literally named so.
 */
export function quoteFontFamilies(list) {
    const parts = (list ?? '').split(',').map((p) => p.trim());
    const out = parts.map((p) => {
        if (p === '' || /^'[^']*'$/.test(p) || /^"[^"]*"$/.test(p))
            return p;
        if (GENERIC_FAMILIES.has(p.toLowerCase()))
            return p;
        return `'${p.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
    });
    const joined = out.filter((p) => p !== '').join(', ');
    return joined === '' ? "'Arial'" : joined;
}
/** The CSS font text of text and tiled layers. */
export function layerFont(c, size) {
    return `${c.fontStyle === 'italic' ? 'italic' : 'normal'} ${c.fontWeight === 'bold' ? 'bold' : 'normal'} ${size}px ${quoteFontFamilies(c.fontFamily || 'Arial')}`;
}
/** The same font at the same size in Arial: what drawing falls back to when the font text is refused. */
export function fallbackFont(font) {
    const m = /^(.*?\d+(?:\.\d+)?px)\s/.exec(font);
    return m ? `${m[1]} Arial` : '16px Arial';
}
export function measureTextBlock(c, W, measure) {
    const fontSize = WatermarkLayout.calculateFontSize(c, W);
    const font = layerFont(c, fontSize);
    const lines = (c.text ?? '').split('\n');
    const m = lines.map((l) => measure(font, l));
    const widths = m.map((x) => x.width);
    const lineHeight = 1.2 * fontSize;
    return {
        lines,
        widths,
        ascents: m.map((x) => x.ascent ?? NaN),
        descents: m.map((x) => x.descent ?? NaN),
        width: Math.max(0, ...widths),
        lineHeight,
        height: lines.length * lineHeight,
        fontSize,
        font,
    };
}
/** x of a line inside a block of width w centred on the origin. */
export function lineX(align, blockWidth, lineWidth) {
    if (align === 'left')
        return -blockWidth / 2;
    if (align === 'right')
        return blockWidth / 2 - lineWidth;
    return -lineWidth / 2;
}
/** Baseline of line r of a block of k pixels high centred on the origin. */
export function lineBaseline(blockHeight, lineHeight, r) {
    return -blockHeight / 2 + lineHeight / 2 + r * lineHeight;
}
// ── Tiling ─────────────────────────────────────────────────────────────────
/** More tiles than this per layer are thinned out so no setting can freeze a drawing. */
export const MAX_TILES_PER_LAYER = 20_000;
const MAX_GRID = 50;
function axisPositions(extent, unit, gap, cells, stepFactor) {
    const n = Math.min(MAX_GRID, Math.max(0, Math.floor(cells || 0)));
    if (n > 0) {
        const cell = extent / n;
        return Array.from({ length: n }, (_, i) => i * cell + (cell - unit) / 2);
    }
    // A zero step (a text of line breaks only, no spacing) would never end.
    const step = Math.max(1, (unit + gap) * stepFactor);
    const out = [];
    for (let x = 0; x < extent + unit + gap; x += step)
        out.push(x);
    return out;
}
/** Top-left corners of the tiles: columns by count or by spacing, rows likewise. */
export function tilePositions(W, H, iw, ih, gx, gy, cols = 0, rows = 0) {
    let factor = 1;
    for (;;) {
        const xs = axisPositions(W, iw, gx, cols, factor);
        const ys = axisPositions(H, ih, gy, rows, factor);
        if (xs.length * ys.length <= MAX_TILES_PER_LAYER)
            return { xs, ys };
        // Spread the tiles wider rather than dropping some, so the whole image stays covered.
        factor *= Math.sqrt((xs.length * ys.length) / MAX_TILES_PER_LAYER) * 1.01;
    }
}
// ── Wrapping ───────────────────────────────────────────────────────────────
export function wrapTextByWidth(measure, text, font, maxWidth, hangIndent = 0) {
    const paragraphs = text.replace(/\r\n?/g, '\n').split('\n');
    const lines = [];
    for (const paragraph of paragraphs) {
        const chars = [...paragraph];
        if (chars.length === 0) {
            lines.push('');
            continue;
        }
        let current = '';
        for (const ch of chars) {
            const limit = lines.length === 0 ? maxWidth : Math.max(1, maxWidth - hangIndent);
            if (current !== '' && measure(font, current + ch).width > limit) {
                lines.push(current);
                current = ch;
            }
            else {
                current += ch;
            }
        }
        lines.push(current);
    }
    return lines;
}
