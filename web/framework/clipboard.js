// The clipboard's text. In the desktop app the host reads it, because the
// web view's own read asks only for text/plain and answers "" for text a
// terminal or an X program copied (offered as UTF8_STRING or STRING only).
import { invoke, isNativeShell } from './bridge';
/** The clipboard's text; "" when it holds none. Rejects when it cannot be read. */
export async function readClipboardText() {
    if (isNativeShell()) {
        const text = await invoke('plugin:clipboard|read_text');
        if (text === null)
            return '';
        if (typeof text !== 'string')
            throw new Error('read_text: unexpected reply from the host');
        return text;
    }
    return navigator.clipboard.readText();
}
