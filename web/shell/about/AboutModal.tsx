// The frame the informational dialogs share: a dimmed overlay that closes on
// a click outside the box, a header with "×", and a body whose links open in
// the system browser instead of navigating the web view away.
import type { MouseEvent, ReactNode } from 'react';

export interface AboutModalProps {
  title: ReactNode;
  onClose: () => void;
  className?: string;
  closeLabel?: string;
  onExternalLink?: (url: string) => void;
  children: ReactNode;
}

/** Sends a click on a link to `open` and keeps the web view where it is. */
export function interceptLinkClick(e: MouseEvent, open: ((url: string) => void) | undefined): void {
  const anchor = (e.target as Element | null)?.closest?.('a[href]');
  if (!anchor) return;
  e.preventDefault();
  const href = (anchor as HTMLAnchorElement).href;
  if (open && /^(https?:|mailto:)/i.test(href)) open(href);
}

export function AboutModal({ title, onClose, className, closeLabel, onExternalLink, children }: AboutModalProps) {
  return (
    <div className="about-modal-overlay" onClick={onClose}>
      <div
        className={className ? `about-modal ${className}` : 'about-modal'}
        role="dialog"
        aria-modal="true"
        onClick={(e) => {
          e.stopPropagation();
          interceptLinkClick(e, onExternalLink);
        }}
      >
        <div className="about-modal-header">
          <h2>{title}</h2>
          <button type="button" className="close-button" aria-label={closeLabel ?? '关闭'} title={closeLabel ?? '关闭'} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="about-modal-content">{children}</div>
      </div>
    </div>
  );
}
