// @vitest-environment node
import { strFromU8, unzipSync } from 'fflate';
import { describe, expect, it } from 'vitest';
import { buildOcrDocx } from './docx';
async function body(items, headings) {
    const files = unzipSync(await buildOcrDocx(items, headings));
    return strFromU8(files['word/document.xml']);
}
/** The texts of the body's paragraphs, in order ('' for an empty one). */
function paragraphs(xml) {
    return [...xml.matchAll(/<w:p(?:\s[^>]*)?>([\s\S]*?)<\/w:p>|<w:p\/>/g)].map((m) => [...(m[1] ?? '').matchAll(/<w:t(?:\s[^>]*)?>([^<]*)<\/w:t>/g)].map((t) => t[1]).join(''));
}
describe('buildOcrDocx', () => {
    it.each([
        ['a blank line splits L1 and L2 into two paragraphs', [{ lines: ['L1', '   ', 'L2'] }], ['L1', 'L2']],
        ['adjacent lines form one paragraph joined by one blank', [{ lines: ['A', 'B'] }], ['A B']],
        ['an item without text gives the empty-document paragraph', [{ lines: ['', ' '] }], ['（空文档）']],
        ['no items at all likewise', [], ['（空文档）']],
    ])('%s', async (_n, items, texts) => {
        expect(paragraphs(await body(items, false))).toEqual(texts);
    });
    it('heads each named item with a bold black 14-pt Heading2 and a spacer after it', async () => {
        const xml = await body([{ name: '合同.png', lines: ['L1'] }, { name: 'b.jpg', lines: ['x'] }], true);
        expect(paragraphs(xml)).toEqual(['合同', 'L1', '', 'b', 'x', '']);
        const heading = xml.match(/<w:p>(?:(?!<\/w:p>)[\s\S])*?合同[\s\S]*?<\/w:p>/)[0];
        expect(heading).toContain('<w:pStyle w:val="Heading2"/>');
        expect(heading).toMatch(/<w:b\/>|<w:b w:val="true"\/>/);
        expect(heading).toContain('<w:sz w:val="28"/>');
        expect(heading).toContain('<w:color w:val="000000"/>');
    });
    it('keeps the XML well formed when a line holds control characters and markup', async () => {
        const xml = await body([{ lines: ['a\u0001b\u001f<c>&'] }], false);
        expect(xml).not.toMatch(/[\u0000-\u0008\u000b\u000c\u000e-\u001f]/);
        expect(paragraphs(xml)).toEqual(['ab&lt;c&gt;&amp;']);
    });
});
