import { dialog, isNativeShell } from '../framework';
/**
 * Asks a yes/no question. Never rejects: when the native dialog fails the
 * web view's own confirm box asks instead, so a question is always answered.
 */
export async function confirmDialog(message, options = {}) {
    if (isNativeShell()) {
        try {
            // No button labels: the system's own OK / Cancel captions read best.
            const answer = await dialog.confirm(message, { title: options.title ?? 'Velmora', kind: options.kind ?? 'warning' });
            return answer === true;
        }
        catch (err) {
            console.error('[confirmDialog] native confirm failed, using the built-in box', err);
        }
    }
    try {
        return window.confirm(message);
    }
    catch (err) {
        console.error('[confirmDialog] confirm box unavailable', err);
        return false;
    }
}
