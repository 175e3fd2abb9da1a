// What the stage glue takes from the model, in one place.
export { applyOp, findElement, makeElementId, type CanvasSettings, type Point } from '../model';
import { hitTestElement, type FreeCanvasDoc, type Point, type TextElement, type TextMeasure } from '../model';
import { topDown } from '../tools/selection';

/** The topmost element under p when it is a text (double-click editing). */
export function topmostTextAt(doc: FreeCanvasDoc, p: Point, measure: TextMeasure): TextElement | null {
  const hit = topDown(doc).find((e) => hitTestElement(p, e, measure));
  return hit?.kind === 'text' ? hit : null;
}
