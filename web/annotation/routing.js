// Leader lines from marks to their legend entries. Each line runs in its own
// lane between image and legend (a column for a legend beside the image, a
// row for one below it). Giving the first entry in legend order the lane
// nearest the image lets lines that run downwards cross; whether two lines
// cross depends only on which of the two has the nearer lane, so each pair
// says which order it needs, and the lanes follow a topological order of
// those needs (ties and cycles in legend order).
import { spreadPositions } from './geometry';
const inside = (v, a, b) => v > Math.min(a, b) && v < Math.max(a, b);
function endsOf(position, item, listBox) {
    if (position === 'bottom')
        return { p: item.imgAnchor.x, q: Math.max(listBox.x + 2, item.listAnchor.x - 20) };
    return { p: item.imgAnchor.y, q: item.listAnchor.y };
}
/** Crossings in the lane band of two lines when `near` has the lane nearer the image. */
export function pairCrossings(near, far) {
    return (inside(far.p, near.p, near.q) ? 1 : 0) + (inside(near.q, far.p, far.q) ? 1 : 0);
}
/** Crossings of a whole lane order (first = nearest the image). */
export function orderCrossings(ends, order) {
    let total = 0;
    for (let i = 0; i < order.length; i++) {
        for (let j = i + 1; j < order.length; j++)
            total += pairCrossings(ends[order[i]], ends[order[j]]);
    }
    return total;
}
function legendOrder(position, items) {
    return items
        .map((_, i) => i)
        .sort((a, b) => {
        const A = items[a].listAnchor;
        const B = items[b].listAnchor;
        return A.y - B.y || (position === 'bottom' ? A.x - B.x : 0) || a - b;
    });
}
/** Lane order: the indices of `items`, nearest lane first. */
export function laneOrder(position, items, listBox) {
    const base = legendOrder(position, items);
    const ends = items.map((item) => endsOf(position, item, listBox));
    const n = base.length;
    // rank in legend order → set of ranks that must come after it
    const after = Array.from({ length: n }, () => new Set());
    const before = new Array(n).fill(0);
    for (let i = 0; i < n; i++) {
        for (let j = i + 1; j < n; j++) {
            const iNear = pairCrossings(ends[base[i]], ends[base[j]]);
            const jNear = pairCrossings(ends[base[j]], ends[base[i]]);
            if (iNear === 0 && jNear > 0) {
                after[i].add(j);
                before[j]++;
            }
            else if (jNear === 0 && iNear > 0) {
                after[j].add(i);
                before[i]++;
            }
        }
    }
    const done = [];
    const taken = new Array(n).fill(false);
    while (done.length < n) {
        let next = -1;
        for (let r = 0; r < n; r++) {
            if (!taken[r] && before[r] === 0) {
                next = r;
                break;
            }
        }
        if (next < 0)
            return base; // a cycle: legend order
        taken[next] = true;
        done.push(next);
        for (const r of after[next])
            before[r]--;
    }
    const order = done.map((r) => base[r]);
    // Pairs without a need may still differ in how often they cross; legend
    // order wins whenever the chosen order would cross more in total.
    return orderCrossings(ends, order) <= orderCrossings(ends, base) ? order : base;
}
/** One polyline per item, in the items' order; none for no items. */
export function routeLeaderLines(position, imgBox, listBox, items, pad = 10, order = 'pairwise') {
    const n = items.length;
    if (n === 0)
        return [];
    const lanes = position === 'right'
        ? spreadPositions(imgBox.x + imgBox.w + pad, listBox.x - pad, n)
        : position === 'left'
            ? spreadPositions(imgBox.x - pad, listBox.x + listBox.w + pad, n).sort((a, b) => b - a)
            : spreadPositions(imgBox.y + imgBox.h + pad, listBox.y - pad, n);
    const laneOf = new Array(n);
    const ranked = order === 'legend' ? legendOrder(position, items) : laneOrder(position, items, listBox);
    ranked.forEach((index, rank) => (laneOf[index] = lanes[rank]));
    return items.map((item, i) => {
        const lane = laneOf[i];
        const a = item.imgAnchor;
        const b = item.listAnchor;
        if (position === 'bottom') {
            const sx = Math.max(listBox.x + 2, b.x - 20);
            return { id: item.id, points: [a, { x: a.x, y: lane }, { x: sx, y: lane }, { x: sx, y: b.y }, b] };
        }
        return { id: item.id, points: [a, { x: lane, y: a.y }, { x: lane, y: b.y }, b] };
    });
}
