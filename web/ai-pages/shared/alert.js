// Alerts of the AI pages: the native message box in the app, which never
// blocks the page's thread.
import { dialog, isNativeShell } from '../../framework';
export function aiAlert(text) {
    if (isNativeShell()) {
        dialog.message(text, { title: 'Velmora', kind: 'info' }).catch(() => window.alert(text));
        return;
    }
    window.alert(text);
}
export const errorMessage = (e) => (e instanceof Error ? e.message : String(e ?? ''));
