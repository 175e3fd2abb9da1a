// The image view: the picture with the found line boxes and, in region
// mode, the regions; pan, zoom and drawing regions.
import { useEffect, useRef, useState } from 'react';
import { pointInBox, type OcrRect } from '../../../ai';
import { useSpaceHeld, isTypingTarget } from '../../../common';
import { useOcrContext } from '../OcrProvider';

const MIN_ZOOM = 10;
const MAX_ZOOM = 800;
const clampZoom = (z: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, z));

/**
 * The region a drag from `a` to `b` (image pixels) draws, clamped to the
 * picture; null unless the pointer moved 5 screen px and the region is at
 * least 8 × 8 image px and 10 × 10 screen px.
 */
export function regionFromDrag(a: { x: number; y: number }, b: { x: number; y: number }, movedPx: number, scale: number, w: number, h: number): OcrRect | null {
  const box = { x1: Math.max(0, Math.min(a.x, b.x)), y1: Math.max(0, Math.min(a.y, b.y)), x2: Math.min(w, Math.max(a.x, b.x)), y2: Math.min(h, Math.max(a.y, b.y)) };
  const iw = box.x2 - box.x1;
  const ih = box.y2 - box.y1;
  return movedPx >= 5 && iw >= 8 && ih >= 8 && iw * scale >= 10 && ih * scale >= 10 ? box : null;
}

interface Gesture {
  kind: 'pan' | 'region';
  startX: number;
  startY: number;
  panX: number;
  panY: number;
  dragged: boolean;
  /** Image pixels where a region started. */
  ix: number;
  iy: number;
}

export interface OcrCanvasProps {
  selectedLine: number | null;
  onSelectLine: (index: number | null) => void;
}

export function OcrCanvas({ selectedLine, onSelectLine }: OcrCanvasProps) {
  const ctx = useOcrContext();
  const { currentImage, results, lineSrc, mode, rects, selectedRectId } = ctx;
  const id = currentImage?.id ?? null;
  const result = id ? results[id] : undefined;
  const src = id ? (lineSrc[id] ?? []) : [];
  const w = result?.width ?? currentImage?.width ?? 0;
  const h = result?.height ?? currentImage?.height ?? 0;

  const area = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [zoom, setZoom] = useState(100);
  const [pan, setPan] = useState({ x: 0, y: 0 });
  const userZoomed = useRef(false);
  const [hand, setHand] = useState(mode === 'whole');
  const { spaceHeld: space } = useSpaceHeld(true);
  const gesture = useRef<Gesture | null>(null);
  const [draft, setDraft] = useState<{ x1: number; y1: number; x2: number; y2: number } | null>(null);

  useEffect(() => setHand(mode === 'whole'), [mode]);

  useEffect(() => {
    const el = area.current;
    if (!el) return;
    setSize({ width: el.clientWidth, height: el.clientHeight });
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setSize({ width: el.clientWidth, height: el.clientHeight }));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  const fitZoom = () => (w > 0 && h > 0 && size.width > 0 ? clampZoom(Math.floor(100 * Math.min((size.width - 40) / w, (size.height - 40) / h))) : 100);
  const fit = () => {
    setZoom(fitZoom());
    setPan({ x: 0, y: 0 });
  };
  // A newly shown picture is fitted until the user zooms.
  useEffect(() => {
    if (!userZoomed.current) fit();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [id, w, h, size.width, size.height]);

  const zoomBy = (delta: number) => {
    userZoomed.current = true;
    setZoom((z) => clampZoom(Math.round((z + delta) / 10) * 10));
  };

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if ((e.key === 'Delete' || e.key === 'Backspace') && !isTypingTarget(e.target) && selectedRectId) {
        e.preventDefault();
        ctx.removeRect(selectedRectId);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [ctx, selectedRectId]);

  const scale = zoom / 100;
  const stageLeft = size.width / 2 - (w * scale) / 2 + pan.x;
  const stageTop = size.height / 2 - (h * scale) / 2 + pan.y;
  const toImage = (clientX: number, clientY: number) => {
    const r = area.current!.getBoundingClientRect();
    return { x: (clientX - r.left - stageLeft) / scale, y: (clientY - r.top - stageTop) / scale };
  };

  const onMouseDown = (e: React.MouseEvent) => {
    if (e.button === 2 || !currentImage || (e.target as HTMLElement).closest('button, input')) return;
    const p = toImage(e.clientX, e.clientY);
    const outside = p.x < 0 || p.y < 0 || p.x > w || p.y > h;
    const panning = space || hand || mode === 'whole' || e.button === 1 || outside;
    gesture.current = { kind: panning ? 'pan' : 'region', startX: e.clientX, startY: e.clientY, panX: pan.x, panY: pan.y, dragged: false, ix: p.x, iy: p.y };
  };
  const onMouseMove = (e: React.MouseEvent) => {
    const g = gesture.current;
    if (!g) return;
    const dx = e.clientX - g.startX;
    const dy = e.clientY - g.startY;
    if (Math.hypot(dx, dy) > 4) g.dragged = true;
    if (!g.dragged) return;
    if (g.kind === 'pan') setPan({ x: g.panX + dx, y: g.panY + dy });
    else {
      const p = toImage(e.clientX, e.clientY);
      setDraft({ x1: Math.min(g.ix, p.x), y1: Math.min(g.iy, p.y), x2: Math.max(g.ix, p.x), y2: Math.max(g.iy, p.y) });
    }
  };
  const onMouseUp = (e: React.MouseEvent) => {
    const g = gesture.current;
    gesture.current = null;
    setDraft(null);
    if (!g) return;
    if (g.dragged) {
      if (g.kind !== 'region') return;
      const p = toImage(e.clientX, e.clientY);
      const box = regionFromDrag({ x: g.ix, y: g.iy }, p, Math.hypot(e.clientX - g.startX, e.clientY - g.startY), scale, w, h);
      if (box) ctx.addRect(box);
      return;
    }
    // A click selects what lies under it: a line box first, then a region.
    const p = toImage(e.clientX, e.clientY);
    const boxes = result?.lines ?? [];
    for (let i = boxes.length - 1; i >= 0; i--) {
      if (pointInBox(boxes[i].box, p.x, p.y, 3)) {
        const line = src.indexOf(i);
        onSelectLine(selectedLine !== null && src[selectedLine] === i ? null : line >= 0 ? line : null);
        return;
      }
    }
    if (mode === 'region') {
      for (let i = rects.length - 1; i >= 0; i--) {
        if (pointInBox(rects[i], p.x, p.y)) {
          ctx.selectRect(selectedRectId === rects[i].id ? null : rects[i].id);
          return;
        }
      }
    }
    onSelectLine(null);
    ctx.selectRect(null);
  };

  const pct = (b: { x1: number; y1: number; x2: number; y2: number }) => ({
    left: `${(b.x1 / w) * 100}%`,
    top: `${(b.y1 / h) * 100}%`,
    width: `${((b.x2 - b.x1) / w) * 100}%`,
    height: `${((b.y2 - b.y1) / h) * 100}%`,
  });
  const activeBox = selectedLine !== null ? src[selectedLine] : null;
  const cursor = space || hand ? 'grab' : mode === 'region' ? 'crosshair' : 'default';

  return (
    <div className="ocr-canvas">
      <div
        ref={area}
        className="ocr-canvas-area"
        style={{ cursor }}
        onMouseDown={onMouseDown}
        onMouseMove={onMouseMove}
        onMouseUp={onMouseUp}
        onMouseLeave={() => {
          gesture.current = null;
          setDraft(null);
        }}
        onWheel={(e) => currentImage && zoomBy(e.deltaY < 0 ? 10 : -10)}
      >
        {currentImage ? (
          <div className="ocr-stage" style={{ left: stageLeft, top: stageTop, width: w * scale, height: h * scale }}>
            <img className="ocr-image" src={currentImage.objectUrl} alt={currentImage.name} draggable={false} />
            {result?.lines.map((l, i) => <div key={i} className={`ocr-linebox${activeBox === i ? ' active' : ''}`} style={pct(l.box)} />)}
            {mode === 'region' && rects.map((r) => <div key={r.id} className={`ocr-region${r.id === selectedRectId ? ' selected' : ''}`} style={pct(r)} />)}
            {draft && <div className="ocr-region ocr-region--draft" style={pct(draft)} />}
          </div>
        ) : (
          <div className="ocr-empty">
            <div>暂无图片预览</div>
            <div>请先从下方图片库选择或上传一张图片</div>
          </div>
        )}
        {currentImage && mode === 'region' && rects.length === 0 && (
          <div className="ocr-hint">{hand ? '当前为抓手工件，左键拖动平移图片；关闭下方抓手后可拖拽框选识别区域' : '在图片上按住拖动即可画出识别区域，可画多个；按住空格拖动可临时平移图片'}</div>
        )}
      </div>
      <div className="ocr-toolbar">
        <button type="button" className={hand ? 'active' : ''} title={hand ? '抓手已开启，左键拖动平移图片（关闭后区域模式可画识别区域）' : '开启抓手，左键拖动平移图片'} onClick={() => setHand((x) => !x)}>
          ✋
        </button>
        <button type="button" title="适应窗口（100%）" onClick={fit}>
          ⤢
        </button>
        <button type="button" title="缩小" onClick={() => zoomBy(-10)}>
          −
        </button>
        <span className="ocr-zoom" onDoubleClick={fit}>
          {zoom}%
        </span>
        <button type="button" title="放大" onClick={() => zoomBy(10)}>
          +
        </button>
      </div>
    </div>
  );
}
