// The picture toolbar of the AI pages: hand, fit, zoom and comparison.
import type { ZoomView } from './useZoomView';

export interface ViewToolbarProps {
  view: ZoomView;
  hand: boolean;
  onHand: () => void;
  handOnTitle: string;
  handOffTitle: string;
  compare: boolean;
  canCompare: boolean;
  compareOffTitle: string;
  onCompare: () => void;
}

export function ViewToolbar({ view, hand, onHand, handOnTitle, handOffTitle, compare, canCompare, compareOffTitle, onCompare }: ViewToolbarProps) {
  return (
    <div className="aipage-toolbar">
      <button type="button" className={hand ? 'active' : ''} title={hand ? handOnTitle : handOffTitle} onClick={onHand}>
        ✋
      </button>
      <button type="button" onClick={view.fit}>
        适应窗口
      </button>
      <button type="button" onClick={() => view.zoomBy(-1)}>
        缩小
      </button>
      <span className="aipage-zoom" title="缩放比例（双击回到适应窗口）" onDoubleClick={view.fit}>
        {view.zoom}%
      </span>
      <button type="button" onClick={() => view.zoomBy(1)}>
        放大
      </button>
      <button type="button" className={compare ? 'active' : ''} disabled={!canCompare} title={canCompare ? '原图对比' : compareOffTitle} onClick={onCompare}>
        原图对比
      </button>
    </div>
  );
}
