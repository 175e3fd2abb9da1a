// Legend layout timings in the web view, for the benchmark: the same 200
// mixed Chinese and Latin items laid out with each line measured anew, then
// with the cached measurer cold and warm. The breaks must be the same.
import { computeAnnotationListLayout } from './layout';
import { canvasLineMeasurer, TextMeasure, wrapPlain } from './text';
const WORDS = ['东京塔', 'Tokyo Tower', '夜景', '第二张照片的主体', 'north-east corner', '裂缝', 'crack width 0.3 mm', '需要复核', 'see photo 12', '屋顶防水层'];
function items(n) {
    return Array.from({ length: n }, (_, i) => ({
        id: `b${i}`,
        order: i + 1,
        type: 'point',
        color: '#e23b3b',
        text: Array.from({ length: 3 + (i % 5) }, (_, k) => WORDS[(i * 7 + k * 3) % WORDS.length]).join(i % 2 ? ' ' : '，'),
        x: 0.5,
        y: 0.5,
    }));
}
/** A measurer that measures every growing line anew (no cache). */
class PlainMeasure extends TextMeasure {
    line;
    constructor(line) {
        super(line);
        this.line = line;
    }
    wrap(text, px, max, bold = false) {
        return wrapPlain(this.line, text, px, max, bold);
    }
}
export function legendLayoutTimes(n = 200) {
    const marks = items(n);
    // 4000 px long side with the automatic width: 64 px text.
    const run = (m) => {
        const t0 = performance.now();
        const plan = computeAnnotationListLayout('right', 4000, 3000, marks, 1200, m);
        return { ms: performance.now() - t0, lines: plan.items.map((i) => i.lines.join('\n')) };
    };
    const plain = run(new PlainMeasure(canvasLineMeasurer()));
    const cached = new TextMeasure(canvasLineMeasurer());
    const cold = run(cached);
    const warm = run(cached);
    const differing = plain.lines.filter((l, i) => l !== cold.lines[i] || l !== warm.lines[i]).length;
    return { plainMs: plain.ms, coldMs: cold.ms, warmMs: warm.ms, sameBreaks: differing === 0, differing };
}
