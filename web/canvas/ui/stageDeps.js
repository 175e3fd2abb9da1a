// What the stage glue takes from the model, in one place.
export { applyOp, findElement, makeElementId } from '../model';
import { hitTestElement } from '../model';
import { topDown } from '../tools/selection';
/** The topmost element under p when it is a text (double-click editing). */
export function topmostTextAt(doc, p, measure) {
    const hit = topDown(doc).find((e) => hitTestElement(p, e, measure));
    return hit?.kind === 'text' ? hit : null;
}
