// @vitest-environment node
// The stage repaints only the tiles an element's paint bounds meet, and a
// tile draws only the elements whose bounds meet it: ink outside the bounds
// is left stale after an edit or cut at a tile's edge. Every kind and style
// is drawn alone on a context that keeps the box of every bit of ink.
import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { Rect } from '../model/geometry';
import type { CanvasElement, Connector, DimensionElement, ImageElement, LineElement, ShapeElement, TextElement } from '../model/records';
import { defaultConnectorStyle, defaultDimensionStyle, defaultLineStyle } from '../model/records';
import { board, connector, fakeText, image, shape, text } from '../testing/fixtures';
import { inkContext, type InkMark } from '../testing/inkContext';
import { connectorPaintBounds, elementPaintBounds, renderFreeCanvas, type Picture } from './renderFreeCanvas';

const layout = fakeText();
const picture: Picture = { source: {} as CanvasImageSource, width: 400, height: 300 };

function inkOf(doc: ReturnType<typeof board>, only: string): InkMark[] {
  const { ctx, marks } = inkContext(layout.measure);
  renderFreeCanvas(ctx, doc, { scale: 1, ox: 0, oy: 0, vpW: 1, vpH: 1, imgCache: new Map([['blob:p', picture]]), text: layout, only: new Set([only]), uiDiv: 1 });
  return marks;
}

const outside = (marks: InkMark[], b: Rect) =>
  marks.filter(({ box: r }) => r.x < b.x - 0.01 || r.y < b.y - 0.01 || r.x + r.w > b.x + b.w + 0.01 || r.y + r.h > b.y + b.h + 0.01);

// Quarter steps: fast-check's doubles crowd near zero, where no stroke or turn shows.
const num = (min: number, max: number) => fc.integer({ min: min * 4, max: max * 4 }).map((v) => v / 4);
const colour = fc.constantFrom('#ff0000', 'transparent');
const common = {
  x: num(-300, 300),
  y: num(-300, 300),
  w: fc.oneof(fc.constant(0), num(0, 400)),
  h: fc.oneof(fc.constant(0), num(0, 400)),
  rotation: fc.oneof(fc.constant(0), fc.integer({ min: -180, max: 180 })),
  strokeWidth: fc.oneof(fc.constant(0), num(0, 40)),
};

const shapes = fc.record({ ...common, shapeKind: fc.constantFrom('rect', 'circle', 'triangle'), borderRadius: fc.oneof(fc.constant(0), num(0, 100)), fillColor: colour, strokeColor: colour }).map((p) => shape('e', p as Partial<ShapeElement>));

const texts = fc
  .record({
    ...common,
    w: num(1, 400),
    h: num(1, 400),
    content: fc.constantFrom('WWWWWWWWWWWW', '国国国\n国', 'a b c d e f g h', '', '\n\nx', '文字 的说明，会换行的一段较长文字 text'),
    fontSize: fc.integer({ min: 6, max: 120 }),
    direction: fc.constantFrom('horizontal', 'vertical'),
    align: fc.constantFrom('left', 'center', 'right'),
    bold: fc.boolean(),
    italic: fc.boolean(),
    underline: fc.boolean(),
    strikethrough: fc.boolean(),
    bgColor: colour,
    strokeColor: colour,
    borderRadius: fc.integer({ min: 0, max: 60 }),
  })
  .map((p) => text('e', p.content, p as Partial<TextElement>));

const images = fc
  .record({
    ...common,
    fit: fc.constantFrom('cover', 'contain'),
    borderRadius: fc.integer({ min: 0, max: 80 }),
    strokeColor: colour,
    mark: fc.record({ kind: fc.constantFrom('point', 'box', 'circle'), x: num(0, 1), y: num(0, 1), strokeWidth: fc.integer({ min: 1, max: 12 }), pointSize: fc.integer({ min: 1, max: 40 }) }),
  })
  .map(({ mark, ...p }) => image('e', { ...p, src: 'blob:p', annotations: [{ id: 'm', strokeDash: 'solid', w: 0.4, h: 0.3, ...mark }] } as Partial<ImageElement>));

const lines = fc
  .record({ ...common, strokeDash: fc.constantFrom('solid', 'dashed', 'dotted'), arrowStart: fc.boolean(), arrowEnd: fc.boolean() })
  .map((p) => ({ ...shape('e'), kind: 'line', ...defaultLineStyle, ...p }) as LineElement);

const dimensions = fc
  .record({
    ...common,
    tickAngle: fc.integer({ min: -90, max: 90 }),
    tickMode: fc.constantFrom('parallel', 'mirrorIn', 'mirrorOut'),
    tickSize: fc.integer({ min: 0, max: 60 }),
    labelText: fc.constantFrom('', '12 mm', '长度 340 毫米'),
    labelOffset: fc.integer({ min: -80, max: 80 }),
    labelT: num(0, 1),
    fontSize: fc.integer({ min: 6, max: 120 }),
  })
  .map((p) => ({ ...shape('e'), kind: 'dimension', ...defaultDimensionStyle, ...p }) as DimensionElement);

describe('paint bounds', () => {
  it.each([
    ['shapes', shapes],
    ['texts', texts],
    ['pictures with a mark', images],
    ['lines', lines],
    ['dimension lines', dimensions],
  ] as const)('hold every bit of ink of %s, whatever the style and turn', (_kind, arb) => {
    fc.assert(
      fc.property(arb as fc.Arbitrary<CanvasElement>, (el) => {
        const bounds = elementPaintBounds(el, layout);
        expect(outside(inkOf(board([el]), el.id), bounds)).toEqual([]);
      }),
      { numRuns: 400 },
    );
  });

  it('hold every bit of a connector: curve, head and label, at any tension, width and side', () => {
    const sides = fc.constantFrom('top', 'right', 'bottom', 'left');
    fc.assert(
      fc.property(
        fc.record({
          bx: fc.integer({ min: -400, max: 400 }),
          by: fc.integer({ min: -400, max: 400 }),
          from: sides,
          to: sides,
          curveTension: num(0, 3),
          strokeWidth: num(0.5, 12),
          strokeDash: fc.constantFrom('solid', 'dashed'),
          label: fc.constantFrom(undefined, '', '连接', 'a longer label'),
          labelT: num(0, 1),
          live: fc.boolean(),
          follow: fc.boolean(),
        }),
        (p) => {
          const c: Connector = {
            ...connector('c', 'a', 'b'),
            ...defaultConnectorStyle,
            from: { type: 'element', elementId: 'a', side: p.from },
            to: { type: 'element', elementId: 'b', side: p.to },
            curveTension: p.curveTension,
            strokeWidth: p.strokeWidth,
            strokeDash: p.strokeDash,
            labelOverride: p.label,
            labelT: p.labelT,
          };
          const doc = board([shape('a'), shape('b', { x: p.bx, y: p.by })], [c]);
          const { ctx, marks } = inkContext(layout.measure);
          renderFreeCanvas(ctx, doc, { scale: 1, ox: 0, oy: 0, vpW: 1, vpH: 1, imgCache: new Map(), text: layout, only: new Set(['c']), smartConnect: p.live, labelFollowCurve: p.follow });
          expect(outside(marks, connectorPaintBounds(doc, c, p.live, p.follow, layout))).toEqual([]);
        },
      ),
      { numRuns: 300 },
    );
  });
});
