// Divider edits of the free grids ("free" and "split-free"): the ratio list of
// one axis before and after a drag. Pure, so a drag is replayed in tests.
import { equalRatios, locateInTrack } from './geometry';
import { MAX_GRID_TRACKS } from './templates';
/** Tracks k and k + 1 merged into one. */
export function mergeTracks(ratios, k) {
    if (k < 0 || k >= ratios.length - 1)
        return [...ratios];
    return [...ratios.slice(0, k), ratios[k] + ratios[k + 1], ...ratios.slice(k + 2)];
}
/** Splits the track under `position` at the point; null when the point cannot be placed. */
export function splitAt(ratios, position, layout) {
    const hit = locateInTrack(position, ratios, layout.gap, layout.outerGap, layout.length);
    if (!hit)
        return null;
    return [...ratios.slice(0, hit.index), hit.f1, hit.f2, ...ratios.slice(hit.index + 1)];
}
/**
 * Line k (between tracks k and k + 1) follows the pointer: the two tracks
 * are merged and split again where the pointer is.
 */
export function moveDivider(ratiosAtStart, k, position, layout) {
    return splitAt(mergeTracks(ratiosAtStart, k), position, layout);
}
/** Line k removed; a grid keeps at least one track. */
export function removeDivider(ratios, k) {
    if (ratios.length <= 1 || k < 0 || k >= ratios.length - 1)
        return null;
    return mergeTracks(ratios, k);
}
/** A new line where the pointer is; refused at the track limit. */
export function addDivider(ratios, position, layout) {
    if (ratios.length >= MAX_GRID_TRACKS)
        return null;
    if (position < 0 || position > layout.length)
        return null;
    return splitAt(ratios, position, layout);
}
export function evenTracks(n) {
    return equalRatios(n);
}
