const NEAR = 0.5;
const EPS = 0.001;
function candidates(cells, gap, canvas, axis) {
    const vertical = axis === 'vertical';
    const lead = (c) => (vertical ? c.x : c.y);
    const trail = (c) => (vertical ? c.x + c.width : c.y + c.height);
    const limit = vertical ? canvas.width : canvas.height;
    const out = [];
    for (const cell of cells) {
        const e = trail(cell);
        let next = null;
        for (const other of cells) {
            if (other === cell)
                continue;
            const l = lead(other);
            if (l >= e - NEAR && l <= e + gap + NEAR && (!next || l < lead(next)))
                next = other;
        }
        if (!next || !(e > 0 && e < limit))
            continue;
        if (vertical && !(cell.y < next.y + next.height && next.y < cell.y + cell.height))
            continue;
        const nextLead = lead(next);
        out.push({
            position: (e + nextLead) / 2,
            cells: cells.filter((c) => Math.abs(trail(c) - e) <= NEAR || Math.abs(lead(c) - nextLead) <= NEAR),
        });
    }
    return out;
}
function merge(list, tolerance) {
    const merged = [];
    for (const c of list) {
        const same = merged.find((m) => Math.abs(m.position - c.position) <= tolerance);
        if (same)
            for (const cell of c.cells)
                if (!same.cells.includes(cell))
                    same.cells.push(cell);
        if (!same)
            merged.push({ position: c.position, cells: [...c.cells] });
    }
    return merged.sort((a, b) => a.position - b.position);
}
const bottom = (c) => c.y + c.height;
const right = (c) => c.x + c.width;
const above = (f) => (c, s) => bottom(c) <= s.height * f + EPS;
const below = (f) => (c, s) => c.y >= s.height * f - EPS;
const endsBy = (f) => (c, s) => right(c) <= s.width * f + EPS;
const startsFrom = (f) => (c, s) => c.x >= s.width * f - EPS;
const startsIn = (a, b) => (c, s) => c.x >= s.width * a - EPS && c.x < s.width * b - EPS;
const any = () => true;
const either = (a, b) => (c, s) => a(c, s) || b(c, s);
const third = 1 / 3;
const twoThirds = 2 / 3;
const threeColumns = [endsBy(third), startsIn(third, twoThirds), startsFrom(twoThirds)];
/** Layouts whose lines would cross a large cell. */
const SEGMENT_RULES = {
    'puzzle-7-3': [{ axis: 'horizontal', at: [1 / 2], segments: [endsBy(1 / 4), startsFrom(3 / 4)] }],
    'puzzle-7-5': [{ axis: 'vertical', at: [third, twoThirds], segments: [above(1 / 4), below(3 / 4)] }],
    'puzzle-8-2': [
        { axis: 'vertical', at: [third, twoThirds], segments: [above(third), below(twoThirds)] },
        { axis: 'horizontal', at: [third, twoThirds], segments: [any] },
    ],
    'puzzle-8-5': [
        { axis: 'vertical', at: [third], segments: [above(1 / 2), below(1 / 2)] },
        { axis: 'horizontal', at: [third, twoThirds], segments: threeColumns },
    ],
    'puzzle-9-2': [
        { axis: 'vertical', at: [third], segments: [any] },
        { axis: 'vertical', at: [twoThirds], segments: [above(1 / 4), below(3 / 4)] },
        { axis: 'horizontal', at: [1 / 2], segments: [endsBy(third)] },
    ],
    'puzzle-9-3': [
        { axis: 'vertical', segments: [above(1 / 4), below(3 / 4)] },
        { axis: 'horizontal', at: [1 / 4, 3 / 4], segments: [either((c, s) => c.y < s.height / 4 - EPS, below(3 / 4))] },
    ],
    'puzzle-9-4': [{ axis: 'horizontal', at: [1 / 2], segments: threeColumns }],
    'puzzle-9-6': [
        { axis: 'vertical', at: [third, twoThirds], segments: [either((c, s) => c.y < s.height / 4 - EPS, (c, s) => bottom(c) > (s.height * 3) / 4 + EPS)] },
        { axis: 'horizontal', at: [third, twoThirds], segments: [endsBy(third), startsFrom(twoThirds)] },
    ],
};
function span(cells, axis) {
    const starts = cells.map((c) => (axis === 'vertical' ? c.y : c.x));
    const ends = cells.map((c) => (axis === 'vertical' ? bottom(c) : right(c)));
    return { start: Math.min(...starts), end: Math.max(...ends) };
}
/**
 * The guide lines of the cells. With a gap, lines stand in the middle of the
 * gap, a little off the exact fraction of the canvas; a layout's rule matches
 * a line within the gap.
 */
export function computeGuideLines(templateId, cells, gap, canvas) {
    if (cells.length === 0)
        return [];
    const rules = (templateId && SEGMENT_RULES[templateId]) || [];
    const tolerance = Math.max(EPS, gap);
    const lines = [];
    for (const axis of ['vertical', 'horizontal']) {
        const side = axis === 'vertical' ? canvas.width : canvas.height;
        merge(candidates(cells, gap, canvas, axis), EPS).forEach((c, index) => {
            const rule = rules.find((r) => r.axis === axis && (!r.at || r.at.some((f) => Math.abs(c.position - side * f) <= tolerance)));
            const groups = rule ? rule.segments.map((test) => c.cells.filter((cell) => test(cell, canvas))) : [c.cells];
            const segments = groups.filter((g) => g.length > 0).map((g) => span(g, axis));
            lines.push({ axis, position: c.position, index, cells: c.cells, segments });
        });
    }
    return lines;
}
