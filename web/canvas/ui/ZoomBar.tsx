// The zoom bar at the stage's bottom-right: hand mode, fit, zoom out, the percentage, zoom in.
export interface ZoomBarProps {
  zoom: number;
  handMode: boolean;
  onHand: () => void;
  onFit: () => void;
  onZoom: (zoom: number) => void;
}

export function ZoomBar({ zoom, handMode, onHand, onFit, onZoom }: ZoomBarProps) {
  return (
    <div className="fc-zoombar" onPointerDown={(e) => e.stopPropagation()}>
      <button
        type="button"
        className={handMode ? 'fc-zoombar-on' : undefined}
        aria-pressed={handMode}
        title="抓手：开启后，或按住空格键，即可按住鼠标拖动查看画布其他位置"
        onClick={onHand}
      >
        ✋
      </button>
      <button type="button" title="适应全部内容" onClick={onFit}>
        ⤢
      </button>
      <button type="button" title="缩小" onClick={() => onZoom(zoom / 1.2)}>
        −
      </button>
      <span className="fc-zoom-percent" title="缩放比例（双击回到 100%）" onDoubleClick={() => onZoom(1)}>
        {Math.round(zoom * 100)}%
      </span>
      <button type="button" title="放大" onClick={() => onZoom(zoom * 1.2)}>
        +
      </button>
    </div>
  );
}
