// The DOCX packer. The `docx` library is large, so this module is only
// loaded (as a chunk of its own) by the first DOCX export.
import { Document, HeadingLevel, Packer, Paragraph, TextRun } from 'docx';
import { stripExtension } from '../../library/model';
/** Consecutive non-blank lines joined by one blank; a blank line ends a paragraph. */
function paragraphTexts(lines) {
    const out = [];
    let group = [];
    for (const line of lines) {
        if (line.trim() === '') {
            if (group.length > 0)
                out.push(group.join(' '));
            group = [];
        }
        else {
            group.push(line);
        }
    }
    if (group.length > 0)
        out.push(group.join(' '));
    return out;
}
export async function buildOcrDocx(items, headings) {
    const children = [];
    for (const item of items) {
        const titled = headings && !!item.name;
        if (titled) {
            children.push(new Paragraph({ heading: HeadingLevel.HEADING_2, children: [new TextRun({ text: stripExtension(item.name), bold: true, size: 28, color: '000000' })] }));
        }
        for (const text of paragraphTexts(item.lines))
            children.push(new Paragraph({ children: [new TextRun(text)] }));
        if (titled)
            children.push(new Paragraph({}));
    }
    if (children.length === 0)
        children.push(new Paragraph({ children: [new TextRun('（空文档）')] }));
    const doc = new Document({ sections: [{ properties: {}, children }] });
    return new Uint8Array(await (await Packer.toBlob(doc)).arrayBuffer());
}
