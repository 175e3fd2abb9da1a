// Under WebDriver only: benchmarks run the OCR engine on a picture file and
// time the DOCX packer, beside the page's longest frame gap.
import { getOcrEngine } from '../../ai';
import { exposeForAutomation, withFrameGaps } from '../../framework';
import { ocrLinesText } from './export';
import { loadDocxPacker } from './host';
import { decodeForOcr, ensureOcrEngine } from './recognition';
export const ocrProbe = {
    /** Recognises the JPEG at `path` (decoded by the host); the whole call, the models' share and the texts. */
    async recognizeFile(path) {
        const engine = await ensureOcrEngine();
        return withFrameGaps(async () => {
            const t0 = performance.now();
            const pixels = await decodeForOcr(path);
            const decodeMs = performance.now() - t0;
            const r = await engine.recognize({ pixels });
            return { decodeMs, durationMs: r.durationMs, detMs: r.detMs, recMs: r.recMs, modelMs: { ...getOcrEngine().lastModelMs }, texts: r.lines.map((l) => l.text) };
        });
    },
    /** The DOCX packer's first load, then DOCX and text of `items` items of `lines` lines each. */
    async exportBuilders(items, lines) {
        const t0 = performance.now();
        const packer = await loadDocxPacker();
        const loadMs = performance.now() - t0;
        const list = Array.from({ length: items }, (_, i) => ({ name: `图片${i + 1}.png`, lines: Array.from({ length: lines }, (_, j) => `第${j + 1}行：识别出来的一行文字，中英混排 text ${i}-${j}`) }));
        const t1 = performance.now();
        const docx = await packer.buildOcrDocx(list, true);
        const docxMs = performance.now() - t1;
        const t2 = performance.now();
        const encoder = new TextEncoder();
        let textBytes = 0;
        for (const item of list)
            textBytes += encoder.encode(ocrLinesText(item.lines)).byteLength;
        const textMs = performance.now() - t2;
        return { loadMs, docxMs, docxBytes: docx.byteLength, textMs, textBytes };
    },
};
exposeForAutomation('ocr', ocrProbe);
