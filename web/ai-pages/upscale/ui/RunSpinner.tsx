// The run card's spinner. The web view paints without accelerated
// compositing, so each of the spinner's frames repaints on the page's
// thread and is copied by the host's main thread while the model runs. A
// spinner inside the preview area costs about twice what one painted
// straight from the document's root costs (measured in the app: the
// ancestors' layers are walked and more is copied each frame), so the
// turning element lives at the end of the body, fixed over an empty slot
// that keeps the card's layout.
import { useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';

interface Place {
  left: number;
  top: number;
}

export function RunSpinner() {
  const slot = useRef<HTMLSpanElement>(null);
  const [place, setPlace] = useState<Place | null>(null);
  useLayoutEffect(() => {
    const el = slot.current;
    if (!el) return undefined;
    const follow = () => {
      const r = el.getBoundingClientRect();
      // A slot with no box (its page hidden) shows no spinner.
      const next = r.width > 0 && r.height > 0 ? { left: r.left, top: r.top } : null;
      setPlace((p) => (p === next || (p && next && p.left === next.left && p.top === next.top) ? p : next));
    };
    follow();
    // The card sits centred in the area: it moves when either changes size.
    const watch = new ResizeObserver(follow);
    for (const box of [el.closest('.upscale-run-card'), el.closest('.upscale-area')]) if (box) watch.observe(box);
    window.addEventListener('resize', follow);
    return () => {
      watch.disconnect();
      window.removeEventListener('resize', follow);
    };
  }, []);
  return (
    <>
      <span ref={slot} className="upscale-spinner-slot" aria-hidden="true" />
      {place ? createPortal(<span className="upscale-spinner" aria-hidden="true" style={{ left: place.left, top: place.top }} />, document.body) : null}
    </>
  );
}
