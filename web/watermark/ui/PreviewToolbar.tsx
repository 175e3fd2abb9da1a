// The preview's toolbar: hand tool, zoom, comparison and (watermark) the
// drag-frame switch, which is remembered.
import { defineRecord } from '../../common/storage';
import type { PreviewMode } from './usePreviewImage';

export const dragFrameRecord = defineRecord<boolean>({
  key: 'watermark-show-drag-frame',
  format: 'text',
  validate: (raw) => raw !== 'false',
  defaults: () => true,
});

export interface PreviewToolbarProps {
  mode: PreviewMode;
  handTool: boolean;
  onToggleHand: () => void;
  zoom: number;
  onFit: () => void;
  onZoomIn: () => void;
  onZoomOut: () => void;
  onReset100: () => void;
  compare: boolean;
  /** Comparison is off while the crop frame is being adjusted. */
  cropAdjusting: boolean;
  onToggleCompare: () => void;
  showFrame: boolean;
  onShowFrameChange: (show: boolean) => void;
}

export function PreviewToolbar(props: PreviewToolbarProps) {
  const { mode, handTool, compare, cropAdjusting } = props;
  return (
    <div className="preview-toolbar">
      <button
        type="button"
        className={`tool-btn${handTool ? ' active' : ''}`}
        title={mode === 'watermark' ? '抓手：开启后，或按住空格键，即可按住鼠标拖动平移画布（拖图层前先关闭）' : '左键拖动平移画布（默认开启）'}
        onClick={props.onToggleHand}
      >
        ✋
      </button>
      <button type="button" className="tool-btn" onClick={props.onFit}>
        适应
      </button>
      <button type="button" className="tool-btn" title="缩小" onClick={props.onZoomOut}>
        缩小
      </button>
      <span className="zoom-value" title="缩放比例（双击回到 100%）" onDoubleClick={props.onReset100}>
        {props.zoom}%
      </span>
      <button type="button" className="tool-btn" title="放大" onClick={props.onZoomIn}>
        放大
      </button>
      <button
        type="button"
        className={`tool-btn${compare ? ' active' : ''}`}
        disabled={cropAdjusting}
        title={cropAdjusting ? '裁剪调整中不支持原图对比' : undefined}
        onClick={props.onToggleCompare}
      >
        原图对比
      </button>
      {mode === 'watermark' && (
        <label className="tool-check" title="隐藏时仍可拖动水印位置">
          <input
            type="checkbox"
            checked={props.showFrame}
            onChange={(e) => {
              props.onShowFrameChange(e.target.checked);
              dragFrameRecord.save(e.target.checked);
            }}
          />
          显示拖拽框
        </label>
      )}
    </div>
  );
}
