// Alerts of the AI pages: the native message box in the app, which never
// blocks the page's thread.
import { dialog, isNativeShell } from '../../framework';

export function aiAlert(text: string): void {
  if (isNativeShell()) {
    dialog.message(text, { title: 'Velmora', kind: 'info' }).catch(() => window.alert(text));
    return;
  }
  window.alert(text);
}

export const errorMessage = (e: unknown): string => (e instanceof Error ? e.message : String(e ?? ''));
