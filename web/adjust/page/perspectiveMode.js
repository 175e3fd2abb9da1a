export const PERSPECTIVE_OFF = Object.freeze({ on: false, saved: null });
export function enterPerspective(current, style, remembered = current) {
    const config = { ...current, perspectiveStyle: style };
    // Skewing starts from the untouched picture; a rectification keeps its corners.
    if (style === 'skew')
        delete config.perspectiveCorners;
    return { config, state: { on: true, saved: remembered } };
}
export function exitPerspective(current, state, how) {
    return how === 'cancel' && state.saved ? state.saved : current;
}
export function resetCorners(current) {
    const out = { ...current };
    delete out.perspectiveCorners;
    return out;
}
