// A button over the preview that opens a pop-over 8 px below itself.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { usePopoverPlacement } from '../../common';
import { usePressOutside } from '../../imaging/ui/popover';

export function PreviewPopover({ label, title, align, className, children }: { label: ReactNode; title: string; align: 'left' | 'right'; className?: string; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  const hostRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const popRef = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  usePressOutside(open, [hostRef], close);
  const placed = usePopoverPlacement(open, buttonRef, popRef, align);
  useEffect(() => {
    if (!open) return undefined;
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setOpen(false);
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [open]);
  return (
    <div ref={hostRef} className={`popover-host preview-pop-${align}`} onPointerDown={(e) => e.stopPropagation()}>
      <button ref={buttonRef} type="button" className={`overlay-btn ${className ?? ''}`} title={title} onClick={() => setOpen((o) => !o)}>
        {label}
      </button>
      {open && (
        <div ref={popRef} className="wm-popover preview-popover" style={placed}>
          {children}
        </div>
      )}
    </div>
  );
}
