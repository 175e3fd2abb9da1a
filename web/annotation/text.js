// Measuring and wrapping legend text. Measuring every growing line with the
// canvas is slow (a legend of 200 items measured each prefix anew), so each
// code point's advance is measured once per font and a line's width is the
// sum of its advances. Kerning and shaping make a whole line differ slightly
// from that sum, so a decision that falls within `tolerance` of the limit is
// confirmed with one whole-line measure: the breaks stay those of measuring
// the growing line.
/** Stand-in without a drawing context: 0.62 × px per character. */
export const FALLBACK_CHAR_WIDTH = 0.62;
export const fallbackLineMeasurer = (text, px) => Array.from(text).length * FALLBACK_CHAR_WIDTH * Math.max(1, px);
export function fontOf(px, bold) {
    return `${bold ? 'bold ' : ''}${Math.max(1, px)}px sans-serif`;
}
/** One shared context per weight, made on first use; the fallback where no canvas can be made. */
export function canvasLineMeasurer() {
    const contexts = new Map();
    const contextFor = (bold) => {
        if (!contexts.has(bold)) {
            let ctx = null;
            try {
                if (typeof OffscreenCanvas !== 'undefined')
                    ctx = new OffscreenCanvas(1, 1).getContext('2d');
                else if (typeof document !== 'undefined')
                    ctx = document.createElement('canvas').getContext('2d');
            }
            catch {
                ctx = null;
            }
            contexts.set(bold, ctx);
        }
        return contexts.get(bold) ?? null;
    };
    return (text, px, bold) => {
        const ctx = contextFor(bold);
        if (!ctx)
            return fallbackLineMeasurer(text, px, bold);
        const font = fontOf(px, bold);
        if (ctx.font !== font)
            ctx.font = font;
        return ctx.measureText(text).width;
    };
}
export class TextMeasure {
    whole;
    tolerance;
    advances = new Map();
    /**
     * @param whole measures a whole line
     * @param tolerance how far a sum of advances may lie from the whole line's width
     */
    constructor(whole, tolerance = (limit, px) => 1 + 0.03 * limit + 0.05 * px) {
        this.whole = whole;
        this.tolerance = tolerance;
    }
    width(text, px, bold = false) {
        return this.whole(text, px, bold);
    }
    advanceOf(cp, char, px, bold) {
        const font = fontOf(px, bold);
        let table = this.advances.get(font);
        if (!table) {
            table = new Map();
            this.advances.set(font, table);
        }
        let w = table.get(cp);
        if (w === undefined) {
            w = this.whole(char, px, bold);
            table.set(cp, w);
        }
        return w;
    }
    /**
     * Breaks text into lines no wider than `max` (code point by code point;
     * CR LF and CR count as LF; an empty line stays; a maximum of 0 or less
     * keeps each line whole).
     */
    wrap(text, px, max, bold = false) {
        const out = [];
        for (const para of text.replace(/\r\n?/g, '\n').split('\n')) {
            if (para === '' || !(max > 0)) {
                out.push(para);
                continue;
            }
            const tol = this.tolerance(max, px);
            let line = '';
            let sum = 0;
            for (const char of para) {
                const next = sum + this.advanceOf(char.codePointAt(0) ?? 0, char, px, bold);
                let over;
                if (line === '')
                    over = false;
                else if (next <= max - tol)
                    over = false;
                else if (next > max + tol)
                    over = true;
                else
                    over = this.whole(line + char, px, bold) > max;
                if (over) {
                    out.push(line);
                    line = char;
                    sum = this.advanceOf(char.codePointAt(0) ?? 0, char, px, bold);
                }
                else {
                    line += char;
                    sum = next;
                }
            }
            out.push(line);
        }
        return out;
    }
}
/** Wrapping by measuring each growing line anew: what the cached wrap must equal. */
export function wrapPlain(measure, text, px, max, bold = false) {
    const out = [];
    for (const para of text.replace(/\r\n?/g, '\n').split('\n')) {
        if (para === '' || !(max > 0)) {
            out.push(para);
            continue;
        }
        let line = '';
        for (const char of para) {
            if (line !== '' && measure(line + char, px, bold) > max) {
                out.push(line);
                line = char;
            }
            else
                line += char;
        }
        out.push(line);
    }
    return out;
}
let shared = null;
/** The page's (or worker's) shared measurer. */
export function sharedTextMeasure() {
    shared ??= new TextMeasure(canvasLineMeasurer());
    return shared;
}
export function measureTextWidth(text, px) {
    return sharedTextMeasure().width(text, px, false);
}
export function measureBoldTextWidth(text, px) {
    return sharedTextMeasure().width(text, px, true);
}
export function wrapAnnotationText(text, px, max, measure = sharedTextMeasure()) {
    return measure.wrap(text, px, max);
}
/** A label on one line: line breaks become blanks. */
export function singleLine(text) {
    return text.replace(/\r\n?|\n/g, ' ');
}
