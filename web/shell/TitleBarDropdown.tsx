import { useEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { Icon } from './icons';

export interface TitleBarDropdownProps {
  label: ReactNode;
  active?: boolean;
  /** Builds the panel; items call `close` before they act. */
  panel: (close: () => void) => ReactNode;
  /** Narrowest the panel may be. */
  minWidth?: number;
  /** Fixed panel width (the first two menus use 110 px). */
  panelWidth?: number;
}

/** The panel's top-left corner sits 4 px under the trigger's bottom-left corner. */
export const PANEL_GAP_PX = 4;

export function TitleBarDropdown({ label, active = false, panel, minWidth = 64, panelWidth }: TitleBarDropdownProps) {
  const [pos, setPos] = useState<{ left: number; top: number } | null>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const open = pos !== null;
  const close = () => setPos(null);

  useEffect(() => {
    if (!open) return undefined;
    const onDown = (e: MouseEvent) => {
      const t = e.target as Node | null;
      if (t && (triggerRef.current?.contains(t) || panelRef.current?.contains(t))) return;
      setPos(null);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setPos(null);
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  const toggle = () => {
    if (open) {
      setPos(null);
      return;
    }
    const box = triggerRef.current?.getBoundingClientRect();
    if (!box) return;
    setPos({ left: box.left, top: box.bottom + PANEL_GAP_PX });
  };

  let cls = 'tb-dd-trigger';
  if (open) cls += ' tb-dd-trigger--open';
  if (active) cls += ' tb-dd-trigger--active';

  return (
    <>
      <button
        ref={triggerRef}
        type="button"
        className={cls}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={toggle}
      >
        <span className="tb-dd-label">{label}</span>
        <Icon name="chevronDown" size={10} strokeWidth={2.4} className="tb-dd-chevron" />
      </button>
      {pos &&
        createPortal(
          <div
            ref={panelRef}
            className="tb-dd-panel tb-dd-panel--portal"
            role="menu"
            style={{ position: 'fixed', left: pos.left, top: pos.top, minWidth, ...(panelWidth ? { width: panelWidth } : {}) }}
          >
            {panel(close)}
          </div>,
          document.body,
        )}
    </>
  );
}
