// Text layout shared by re-measuring, drawing, hit tests and bounds. Wrapping
// a text measures every growing line, so 400 texts re-wrapped each frame cost
// about 105 ms here: layouts are kept under everything that decides them and
// dropped as a whole when fonts finish loading (the widths change then).
import { cssFont, measureTextBlock, measureVerticalText, type TextMeasure } from '../model/geometry';
import type { TextElement } from '../model/records';

/** The glyph metrics that place a text's lines ("国" is measured: it fills the em box in CJK fonts). */
export interface GlyphMetrics {
  ascent: number;
  descent: number;
  inkAscent: number;
  inkDescent: number;
}

export type GlyphMeasure = (font: string) => Partial<GlyphMetrics>;

export interface HorizontalLayout {
  lines: string[];
  /** Measured width of each line (0 for an empty line). */
  widths: number[];
  height: number;
}

export interface VerticalLayout {
  columns: string[];
  width: number;
  height: number;
}

const positive = (v: number | undefined, fallback: number): number => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? v : fallback);

/** Fills in the fallbacks: 0.8 and 0.2 of the size for the font box, the font box for the ink. */
export function glyphMetrics(fontSize: number, m: Partial<GlyphMetrics>): GlyphMetrics {
  const ascent = positive(m.ascent, 0.8 * fontSize);
  const descent = positive(m.descent, 0.2 * fontSize);
  return { ascent, descent, inkAscent: positive(m.inkAscent, ascent), inkDescent: positive(m.inkDescent, descent) };
}

const WIDTH_LIMIT = 50_000;
const LAYOUT_LIMIT = 4_000;

export type ElementLayout = { kind: 'horizontal'; layout: HorizontalLayout } | { kind: 'vertical'; layout: VerticalLayout };

export class TextLayout {
  private readonly widths = new Map<string, number>();
  private readonly horizontal = new Map<string, HorizontalLayout>();
  private readonly vertical = new Map<string, VerticalLayout>();
  private readonly glyphs = new Map<string, GlyphMetrics>();
  private generationValue = 0;
  private readonly byElement = new WeakMap<TextElement, { generation: number; out: ElementLayout }>();

  constructor(
    private readonly rawMeasure: TextMeasure,
    private readonly rawGlyph: GlyphMeasure = () => ({}),
  ) {}

  /** Bumped whenever cached layouts were dropped: the stage redraws everything then. */
  get generation(): number {
    return this.generationValue;
  }

  /** A width measure that remembers what it measured. */
  readonly measure: TextMeasure = (text, font) => {
    const key = `${font}\u0000${text}`;
    let w = this.widths.get(key);
    if (w === undefined) {
      w = this.rawMeasure(text, font);
      if (this.widths.size >= WIDTH_LIMIT) this.widths.clear();
      this.widths.set(key, w);
    }
    return w;
  };

  /** Lines of horizontal text flowing in `maxWidth`. */
  block(content: string, fontSize: number, family: string, bold: boolean, italic: boolean | undefined, maxWidth: number): HorizontalLayout {
    const font = cssFont(fontSize, family, bold, italic ?? false);
    const key = `${font}\u0000${maxWidth}\u0000${content}`;
    let out = this.horizontal.get(key);
    if (!out) {
      const { lines, height } = measureTextBlock(content, fontSize, family, bold, maxWidth, italic, this.measure);
      out = { lines, height, widths: lines.map((l) => (l === '' ? 0 : this.measure(l, font))) };
      if (this.horizontal.size >= LAYOUT_LIMIT) this.horizontal.clear();
      this.horizontal.set(key, out);
    }
    return out;
  }

  /** Columns of vertical text flowing in `maxHeight`. */
  columns(content: string, fontSize: number, maxHeight: number): VerticalLayout {
    const key = `${fontSize}\u0000${maxHeight}\u0000${content}`;
    let out = this.vertical.get(key);
    if (!out) {
      out = measureVerticalText(content, fontSize, maxHeight);
      if (this.vertical.size >= LAYOUT_LIMIT) this.vertical.clear();
      this.vertical.set(key, out);
    }
    return out;
  }

  /** The layout a text element is drawn with: its box less one unit on each side. */
  ofElement(el: TextElement): ElementLayout {
    // Asked for by bounds, drawing and hit tests of the same (immutable) record: kept per record, without building keys.
    const memo = this.byElement.get(el);
    if (memo && memo.generation === this.generationValue) return memo.out;
    const out: ElementLayout =
      el.direction === 'vertical'
        ? { kind: 'vertical', layout: this.columns(el.content, el.fontSize, el.h - 2) }
        : { kind: 'horizontal', layout: this.block(el.content, el.fontSize, el.fontFamily, el.bold, el.italic, el.w - 2) };
    this.byElement.set(el, { generation: this.generationValue, out });
    return out;
  }

  glyph(fontSize: number, font: string): GlyphMetrics {
    let g = this.glyphs.get(font);
    if (!g) {
      g = glyphMetrics(fontSize, this.rawGlyph(font));
      this.glyphs.set(font, g);
    }
    return g;
  }

  /** Fonts finished loading: every width may have changed. */
  clear(): void {
    this.widths.clear();
    this.horizontal.clear();
    this.vertical.clear();
    this.glyphs.clear();
    this.generationValue += 1;
  }
}

type MeasuringContext = Pick<CanvasRenderingContext2D, 'font' | 'measureText'>;

/** Measures with a 2D context (a page canvas or an OffscreenCanvas in a worker). */
export function contextMeasures(ctx: MeasuringContext): { measure: TextMeasure; glyph: GlyphMeasure } {
  return {
    measure: (text, font) => {
      ctx.font = font;
      return ctx.measureText(text).width;
    },
    glyph: (font) => {
      ctx.font = font;
      const m = ctx.measureText('国');
      return { ascent: m.fontBoundingBoxAscent, descent: m.fontBoundingBoxDescent, inkAscent: m.actualBoundingBoxAscent, inkDescent: m.actualBoundingBoxDescent };
    },
  };
}

function measuringContext(): MeasuringContext | null {
  try {
    if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(1, 1).getContext('2d');
    if (typeof document !== 'undefined') return document.createElement('canvas').getContext('2d');
  } catch {
    // No canvas here (Node): the rough measure stands in.
  }
  return null;
}

/** The page's (or the worker's) layout, measured with a real context when there is one. */
export function createTextLayout(fallback: TextMeasure): TextLayout {
  const ctx = measuringContext();
  if (!ctx) return new TextLayout(fallback);
  const m = contextMeasures(ctx);
  const layout = new TextLayout(m.measure, m.glyph);
  if (typeof document !== 'undefined' && document.fonts && typeof document.fonts.addEventListener === 'function') {
    document.fonts.addEventListener('loadingdone', () => layout.clear());
  }
  return layout;
}
