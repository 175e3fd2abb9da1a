// The EXIF page's one toast: a new message replaces the one shown, and each
// goes after `TOAST_MS`.
import { useCallback, useEffect, useRef, useState } from 'react';
export const TOAST_MS = 2500;
export function useExifToast() {
    const [toast, setToast] = useState(null);
    const timer = useRef(undefined);
    const show = useCallback((msg, type) => {
        clearTimeout(timer.current);
        setToast({ msg, type, id: Date.now() });
        timer.current = setTimeout(() => setToast(null), TOAST_MS);
    }, []);
    useEffect(() => () => clearTimeout(timer.current), []);
    return { toast, show };
}
