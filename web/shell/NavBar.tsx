import { useCallback, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { Icon } from './icons';
import { isNavActive, NAV_ITEMS, type MainTab, type NavItem, type PageKey } from './pages';

export interface NavBarProps {
  page: PageKey;
  tab: MainTab;
  onSelect: (item: NavItem) => void;
}

interface Highlight {
  left: number;
  width: number;
}

export function NavBar({ page, tab, onSelect }: NavBarProps) {
  const navRef = useRef<HTMLElement>(null);
  const [highlight, setHighlight] = useState<Highlight | null>(null);

  const measure = useCallback(() => {
    const nav = navRef.current;
    const active = nav?.querySelector<HTMLElement>('.nav-button.active');
    if (!nav || !active) {
      setHighlight(null);
      return;
    }
    const navBox = nav.getBoundingClientRect();
    const box = active.getBoundingClientRect();
    setHighlight({ left: box.left - navBox.left, width: box.width });
  }, []);

  useLayoutEffect(() => {
    measure();
  }, [page, tab, measure]);

  useLayoutEffect(() => {
    window.addEventListener('resize', measure);
    // Web fonts can arrive after the first layout and widen the labels.
    void document.fonts?.ready.then(measure).catch(() => undefined);
    return () => window.removeEventListener('resize', measure);
  }, [measure]);

  const style = highlight
    ? ({ '--active-button-left': `${highlight.left}px`, '--active-button-width': `${highlight.width}px` } as CSSProperties)
    : undefined;

  return (
    <nav ref={navRef} className={highlight ? 'app-nav has-active-button' : 'app-nav'} style={style}>
      {/* Keeping the focus where it is lets a field commit on blur only when the user leaves it. */}
      <div className="nav-buttons" onMouseDown={(e) => e.preventDefault()}>
        {NAV_ITEMS.map((item) => {
          const active = isNavActive(item, page, tab);
          return (
            <button
              key={item.label}
              type="button"
              className={active ? 'nav-button active' : 'nav-button'}
              aria-current={active ? 'page' : undefined}
              onClick={() => onSelect(item)}
            >
              <Icon name={item.icon} size={16} />
              <span>{item.label}</span>
            </button>
          );
        })}
      </div>
    </nav>
  );
}
