// Ctrl+V puts the system clipboard's picture on the board (desktop only).
import { useEffect, useRef } from 'react';
import { classifyCopyPasteShortcut, shortcutInfoFromEvent } from '../../common/shortcuts';
import { commands, isNativeShell } from '../../framework';
export const FALLBACK_SIZE = { w: 800, h: 600 };
/** The picture's natural size, 800 × 600 when it cannot be read. */
function naturalSize(url) {
    return new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve(img.naturalWidth > 0 && img.naturalHeight > 0 ? { w: img.naturalWidth, h: img.naturalHeight } : FALLBACK_SIZE);
        img.onerror = () => resolve(FALLBACK_SIZE);
        img.src = url;
    });
}
/** Reads the clipboard's picture; null when there is none or anything fails (a paste fails silently). */
export async function readClipboardPicture() {
    if (!isNativeShell())
        return null;
    try {
        const reply = await commands.readClipboardImage();
        if (!reply || typeof reply !== 'object')
            return null;
        const { bytes, mime } = reply;
        if (!(bytes instanceof Uint8Array) || bytes.length === 0)
            return null;
        const blob = new Blob([bytes], { type: typeof mime === 'string' && mime !== '' ? mime : 'image/png' });
        const src = URL.createObjectURL(blob);
        const size = await naturalSize(src);
        return { src, blob, imageId: '', naturalW: size.w, naturalH: size.h };
    }
    catch {
        return null;
    }
}
export function useClipboardImagePaste(enabled, onPicture) {
    const latest = useRef(onPicture);
    latest.current = onPicture;
    useEffect(() => {
        if (!enabled)
            return undefined;
        const onKey = (e) => {
            if (classifyCopyPasteShortcut(shortcutInfoFromEvent(e)) !== 'paste')
                return;
            e.preventDefault();
            void readClipboardPicture().then((picture) => {
                if (picture)
                    latest.current(picture);
            });
        };
        window.addEventListener('keydown', onKey);
        return () => window.removeEventListener('keydown', onKey);
    }, [enabled]);
}
