// A small board shared by the tool tests: every kind of element, a group, a
// locked element and a labelled connector, with pairwise distinct positions.
import { applyOp, emptyDoc, initialSettings, roughMeasure } from '../model';
import { initialStage } from './state';
export function testBoard() {
    const ops = [
        { type: 'addShape', id: 'r1', shapeKind: 'rect', cx: 50, cy: 30, w: 100, h: 60 },
        { type: 'addShape', id: 'r2', shapeKind: 'rect', cx: 340, cy: 20, w: 80, h: 40 },
        { type: 'addImage', id: 'img', picture: { src: 'blob:img', imageId: 'lib', naturalW: 400, naturalH: 200 }, at: { x: 100, y: 250 } },
        { type: 'addAnnotation', elementId: 'img', id: 'm1', kind: 'box', x: 0.5, y: 0.5, size: { w: 0.2, h: 0.2 } },
        { type: 'addAnnotation', elementId: 'img', id: 'm2', kind: 'point', x: 0.1, y: 0.1 },
        { type: 'addShape', id: 'g1', shapeKind: 'rect', cx: 630, cy: 20, w: 60, h: 40 },
        { type: 'addShape', id: 'g2', shapeKind: 'circle', cx: 730, cy: 30, w: 40, h: 60 },
        { type: 'groupElements', id: 'G', ids: ['g1', 'g2'] },
        { type: 'addShape', id: 'lk', shapeKind: 'rect', cx: 950, cy: 25, w: 50, h: 50 },
        { type: 'setLocked', ids: ['lk'] },
        { type: 'addText', id: 'txt', x: 100, y: 520, content: 'hello' },
        { type: 'addLine', id: 'ln', a: { x: 0, y: 700 }, b: { x: 100, y: 700 } },
        { type: 'addDimension', id: 'dim', a: { x: 300, y: 700 }, b: { x: 500, y: 700 }, overrides: { labelText: '30m' } },
        {
            type: 'createConnector',
            id: 'c1',
            from: { type: 'element', elementId: 'r1', side: 'right', t: 0.5 },
            to: { type: 'element', elementId: 'r2', side: 'left', t: 0.5 },
            style: { strokeDash: 'solid', strokeWidth: 2, strokeColor: '#185FA5', curveTension: 0 },
            mergeOutput: false,
            mergeInput: false,
        },
        { type: 'updateConnector', id: 'c1', patch: { labelOverride: 'ab' } },
    ];
    let d = emptyDoc();
    for (const op of ops)
        d = applyOp(d, op);
    // The image lies at (0, 200) with size 200 × 100 whatever the placement rule does.
    return applyOp(d, { type: 'updateElement', id: 'img', patch: { x: 0, y: 200, w: 200, h: 100 } });
}
export function ctxOf(doc, settings = {}, stage = {}) {
    let n = 0;
    return {
        doc,
        settings: { ...initialSettings(), ...settings },
        stage: { ...initialStage(), view: { ox: 0, oy: 0, zoom: 1 }, ...stage },
        measure: roughMeasure,
        newId: (prefix) => `${prefix}_new${++n}`,
    };
}
export const at = (x, y, extra = {}) => ({
    p: { x, y },
    screen: { x, y },
    shift: false,
    button: 0,
    spaceHeld: false,
    ...extra,
});
export const applyAll = (doc, ops) => ops.reduce((d, op) => applyOp(d, op, { measure: roughMeasure }), doc);
export const el = (doc, id) => doc.elements.find((e) => e.id === id);
