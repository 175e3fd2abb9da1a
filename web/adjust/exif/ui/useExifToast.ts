// The EXIF page's one toast: a new message replaces the one shown, and each
// goes after `TOAST_MS`.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { ToastType } from './useExifWriter';

export const TOAST_MS = 2500;

export function useExifToast() {
  const [toast, setToast] = useState<{ msg: string; type: ToastType; id: number } | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const show = useCallback((msg: string, type: ToastType) => {
    clearTimeout(timer.current);
    setToast({ msg, type, id: Date.now() });
    timer.current = setTimeout(() => setToast(null), TOAST_MS);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);
  return { toast, show };
}
