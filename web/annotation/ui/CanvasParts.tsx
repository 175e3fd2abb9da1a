// Small pieces of the canvas: the shape being drawn and the zoom bar.
import { arrowHeadGeometry, type Point } from '../geometry';
import type { AnnotationTool } from './AnnotationToolbar';
import { BadgeSizeControl } from './BadgeSizeControl';

/** The rectangle, ellipse or arrow being dragged out, dashed blue at a constant screen width. */
export function DraftShape({ tool, start, end, W, H, zoom }: { tool: AnnotationTool; start: Point; end: Point; W: number; H: number; zoom: number }) {
  const a = { x: start.x * W, y: start.y * H };
  const b = { x: end.x * W, y: end.y * H };
  const sw = 2 / zoom;
  const dash = `${6 / zoom} ${4 / zoom}`;
  if (tool === 'arrow') {
    const head = arrowHeadGeometry(a, b, sw, Math.max(18, 5) / zoom);
    return (
      <g className="anno-draft">
        <line x1={a.x} y1={a.y} x2={head?.tail.x ?? b.x} y2={head?.tail.y ?? b.y} stroke="#2f6fe0" strokeWidth={sw} strokeDasharray={dash} />
        {head ? <polygon points={`${head.tip.x},${head.tip.y} ${head.left.x},${head.left.y} ${head.right.x},${head.right.y}`} fill="#2f6fe0" /> : null}
      </g>
    );
  }
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  const w = Math.abs(b.x - a.x);
  const h = Math.abs(b.y - a.y);
  return tool === 'ellipse' ? (
    <ellipse className="anno-draft" cx={x + w / 2} cy={y + h / 2} rx={w / 2} ry={h / 2} fill="none" stroke="#2f6fe0" strokeWidth={sw} strokeDasharray={dash} />
  ) : (
    <rect className="anno-draft" x={x} y={y} width={w} height={h} fill="none" stroke="#2f6fe0" strokeWidth={sw} strokeDasharray={dash} />
  );
}

export interface ZoomBarProps {
  zoom: number;
  hand: boolean;
  onHand: () => void;
  onFit: () => void;
  onZoom: (zoom: number) => void;
  showBadgeSize: boolean;
}

export function ZoomBar({ zoom, hand, onHand, onFit, onZoom, showBadgeSize }: ZoomBarProps) {
  return (
    <div className="anno-zoombar">
      <button type="button" className={`anno-zoom-btn${hand ? ' on' : ''}`} title="抓手：开启后，或按住空格键，即可按住鼠标拖动查看图片其他位置" aria-label="抓手" onClick={onHand}>
        ✋
      </button>
      <button type="button" className="anno-zoom-btn" onClick={onFit}>
        适应
      </button>
      <button type="button" className="anno-zoom-btn" title="缩小" aria-label="缩小" onClick={() => onZoom(zoom / 1.2)}>
        −
      </button>
      <span className="anno-zoom-label" title="缩放比例（双击回到 100%）" onDoubleClick={() => onZoom(1)}>
        {Math.round(zoom * 100)}%
      </span>
      <button type="button" className="anno-zoom-btn" title="放大" aria-label="放大" onClick={() => onZoom(zoom * 1.2)}>
        +
      </button>
      {showBadgeSize ? <BadgeSizeControl /> : null}
    </div>
  );
}
