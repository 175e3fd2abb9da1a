let sessionCounter = 0;
function randomChars() {
    return Math.random().toString(36).slice(2, 8);
}
/** "<ms>-<prefix>-<n>-<rand6>"; n counts every id of this session, starting at 1. */
export function makeImageId(prefix = 'img') {
    sessionCounter += 1;
    return `${Date.now()}-${prefix}-${sessionCounter}-${randomChars()}`;
}
/** "<ms>-stash-<rand6>": the counter-less id of stash results from the processing panel, annotation and collage. */
export function makeStashImageId() {
    return `${Date.now()}-stash-${randomChars()}`;
}
