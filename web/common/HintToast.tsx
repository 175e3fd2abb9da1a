import { useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import './common.css';

export interface Hint {
  id: number;
  text: string;
  action?: { label: string; onClick: () => void };
}

export interface HintToastProps {
  hint: Hint | null | undefined;
  /** Horizontal centre in viewport px; the window's centre when absent. */
  left?: number | null;
  top?: number | null;
}

export const TOAST_MARGIN = 8;

/** Keeps a toast of width `width` fully inside the window, 8 px from each edge. */
export function clampToastCentre(centre: number, width: number, windowWidth: number): number {
  const lo = TOAST_MARGIN + width / 2;
  const hi = windowWidth - TOAST_MARGIN - width / 2;
  if (lo > hi) return windowWidth / 2;
  return Math.min(hi, Math.max(lo, centre));
}

export function HintToast({ hint, left, top }: HintToastProps) {
  if (!hint) return null;
  // A new id mounts a new toast, which restarts its entry animation.
  return createPortal(<ToastBody key={hint.id} hint={hint} left={left} top={top} />, document.body);
}

function ToastBody({ hint, left, top }: { hint: Hint; left?: number | null; top?: number | null }) {
  const ref = useRef<HTMLDivElement>(null);
  const wanted = typeof left === 'number' && Number.isFinite(left) ? left : window.innerWidth / 2;
  const [centre, setCentre] = useState(wanted);

  useLayoutEffect(() => {
    const width = ref.current?.getBoundingClientRect().width ?? 0;
    setCentre(clampToastCentre(wanted, width, window.innerWidth));
  }, [wanted, hint.id]);

  return (
    <div
      ref={ref}
      className="hint-toast"
      role="status"
      aria-live="polite"
      style={{ left: centre, ...(typeof top === 'number' && Number.isFinite(top) ? { top } : {}) }}
    >
      <span className="hint-toast-text">{hint.text}</span>
      {hint.action ? (
        <button type="button" className="hint-toast-action" onClick={hint.action.onClick}>
          {hint.action.label}
        </button>
      ) : null}
    </div>
  );
}
