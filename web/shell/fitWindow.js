// Small screens: the configured 1255 x 1073 window would hang off the work
// area, so at start it is shrunk (never below the 900 x 640 minimum) and
// centred with a 40 px margin.
import { getCurrentWindow, isNativeShell } from '../framework';
export const CONFIGURED_SIZE = { width: 1255, height: 1073 };
export const MIN_SIZE = { width: 900, height: 640 };
export const SCREEN_MARGIN = 40;
export const FIT_DELAY_MS = 300;
export function planWindowFit(area) {
    const W = area.width;
    const H = area.height;
    if (!(W > 0) || !(H > 0))
        return { kind: 'invalid' };
    const w = Math.min(CONFIGURED_SIZE.width, W - SCREEN_MARGIN);
    const h = Math.min(CONFIGURED_SIZE.height, H - SCREEN_MARGIN);
    if (w >= CONFIGURED_SIZE.width && h >= CONFIGURED_SIZE.height)
        return { kind: 'fits' };
    const width = Math.max(w, MIN_SIZE.width);
    const height = Math.max(h, MIN_SIZE.height);
    return {
        kind: 'resize',
        width,
        height,
        x: area.left + Math.round((W - width) / 2),
        y: area.top + Math.round((H - height) / 2),
    };
}
export function readWorkArea(scr = window.screen) {
    const extra = scr;
    const num = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
    return { width: num(scr.availWidth), height: num(scr.availHeight), left: num(extra.availLeft), top: num(extra.availTop) };
}
export async function fitWindow(win = getCurrentWindow(), scr) {
    try {
        if (!isNativeShell()) {
            console.warn('[fitWindow] not running in the desktop app; window left as is');
            return null;
        }
        const area = readWorkArea(scr ?? window.screen);
        const plan = planWindowFit(area);
        if (plan.kind === 'invalid') {
            console.warn('[fitWindow] screen.availWidth/Height 异常:', area.width, area.height);
            return plan;
        }
        if (plan.kind === 'resize') {
            await win.setSize({ type: 'Logical', width: plan.width, height: plan.height });
            await win.setPosition({ type: 'Logical', x: plan.x, y: plan.y });
        }
        return plan;
    }
    catch (err) {
        console.warn('[fitWindow] failed:', err);
        return null;
    }
}
