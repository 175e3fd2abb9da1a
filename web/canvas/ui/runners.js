// The library's relay and stash of the free canvas: the board as one PNG,
// drawn by the page (its handle); an empty board offers neither.
import { handleRunners } from '../../library';
import { useFreeCanvasSelector } from './FreeCanvasProvider';
export const EMPTY_STASH_HINT = '画布还是空的，先加点内容再接力';
export function useFreeCanvasRunners({ handles }) {
    const hasElements = useFreeCanvasSelector((s) => s.doc.elements.length > 0);
    const { relay, stash } = handleRunners(handles.freeCanvas, { origin: hasElements ? 1 : 0, relay: 0 });
    return { relay, stash: hasElements ? stash : { run: null, hint: EMPTY_STASH_HINT } };
}
