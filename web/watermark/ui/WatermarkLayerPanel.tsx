// The layer list: one row per layer, top layer first, with hide, delete,
// add, copy and drag reordering.
import { useCallback, useRef, useState, type DragEvent } from 'react';
import { HelpTooltip, usePopoverPlacement } from '../../common';
import { layerDisplayLabel, MAX_WATERMARK_LAYERS, type WatermarkLayer, type WatermarkType } from '../layers';
import { LayerSetPresetButton } from './LayerSetPresetButton';
import { dropMark, dropSlot, dropTarget, type DropMark } from './layerRows';
import { usePressOutside } from '../../imaging/ui/popover';

export interface WatermarkLayerPanelProps {
  layers: readonly WatermarkLayer[];
  activeLayerId: string;
  onSelect: (id: string) => void;
  onAdd: (type: WatermarkType) => void;
  onDuplicate: () => void;
  onRemove: (id: string) => void;
  onToggleVisible: (id: string) => void;
  onReorder: (fromRow: number, toRow: number) => void;
  onApplyPreset: (stored: unknown) => void;
}

const KIND_LABEL: Record<WatermarkType, string> = { text: '文字', image: '图片', infoCard: '打卡' };
/** An image layer that names a picture it no longer holds (applied from a preset) draws nothing until it is chosen again. */
export function needsPicture(layer: WatermarkLayer): boolean {
  if (layer.type !== 'image') return false;
  const missing = (image?: string, name?: string) => !image && !!name;
  return missing(layer.whiteWatermarkImage, layer.whiteWatermarkFileName) || (!!layer.dualColorDetection && missing(layer.blackWatermarkImage, layer.blackWatermarkFileName));
}

const ADD_CHOICES: ReadonlyArray<[WatermarkType, string]> = [
  ['text', '文字'],
  ['image', '图片'],
  ['infoCard', '打卡'],
];

function EyeIcon({ open }: { open: boolean }) {
  return (
    <svg width="14" height="14" viewBox="0 0 24 24" aria-hidden="true">
      <path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12Z" fill="none" stroke="currentColor" strokeWidth="2" />
      <circle cx="12" cy="12" r="3" fill="none" stroke="currentColor" strokeWidth="2" />
      {!open && <path d="M3 3l18 18" stroke="currentColor" strokeWidth="2" />}
    </svg>
  );
}

export function WatermarkLayerPanel(props: WatermarkLayerPanelProps) {
  const { layers, activeLayerId } = props;
  const rows = [...layers].reverse();
  const full = layers.length >= MAX_WATERMARK_LAYERS;
  const visibleCount = layers.filter((l) => l.visible).length;
  const [addOpen, setAddOpen] = useState(false);
  const [dragged, setDragged] = useState<number | null>(null);
  const [mark, setMark] = useState<DropMark>(null);
  const slotRef = useRef<number | null>(null);
  const addRef = useRef<HTMLDivElement>(null);
  const closeAdd = useCallback(() => setAddOpen(false), []);
  usePressOutside(addOpen, [addRef], closeAdd);
  const addPopRef = useRef<HTMLDivElement>(null);
  // The layer list sits in a scrolling pop-over: placed in the window, the menu shows whole.
  const addPlaced = usePopoverPlacement(addOpen, addRef, addPopRef, 'right', 6);
  const draggable = layers.length >= 2;

  const endDrag = () => {
    setDragged(null);
    setMark(null);
    slotRef.current = null;
  };
  const over = (e: DragEvent<HTMLElement>, row: number) => {
    if (dragged === null) return;
    e.preventDefault();
    const r = e.currentTarget.getBoundingClientRect();
    const slot = dropSlot(row, e.clientY < r.top + r.height / 2);
    slotRef.current = slot;
    setMark(dropMark(dragged, slot, rows.length));
  };
  const drop = (e: DragEvent) => {
    e.preventDefault();
    if (dragged !== null && slotRef.current !== null) props.onReorder(dragged, dropTarget(dragged, slotRef.current));
    endDrag();
  };

  return (
    <div className="layer-panel">
      <div className="layer-panel-header">
        <span className="layer-panel-title">
          水印图层
          <HelpTooltip title="水印图层说明">
            <p>列表最上面的一层盖在最上面；导出时从下往上依次绘制。</p>
            <p>眼睛按钮隐藏或显示这一层（隐藏的层不导出）；× 删除这一层，至少保留一层。</p>
            <p>「＋ 添加」新建文字、图片或打卡层；「复制当前图层」做一份副本，最多 {MAX_WATERMARK_LAYERS} 层。</p>
            <p>下方设置只作用于当前选中（高亮）的这一层。</p>
            <p>「整套预设」保存整套图层搭配；设置面板里的「本层预设」只保存当前这一层。</p>
          </HelpTooltip>
        </span>
        <div className="layer-panel-actions">
          <LayerSetPresetButton stack={{ layers: [...layers], activeLayerId }} onApply={props.onApplyPreset} />
          <div ref={addRef} className="popover-host">
            <button
              type="button"
              className="wm-btn wm-btn-small wm-btn-primary"
              disabled={full}
              title={full ? '最多 10 层水印' : '新增一层水印'}
              onClick={() => setAddOpen((o) => !o)}
            >
              ＋ 添加
            </button>
            {addOpen && (
              <div ref={addPopRef} className="wm-popover add-popover" style={addPlaced}>
                {ADD_CHOICES.map(([type, label]) => (
                  <button
                    key={type}
                    type="button"
                    className="add-choice"
                    onClick={() => {
                      props.onAdd(type);
                      setAddOpen(false);
                    }}
                  >
                    {label}
                  </button>
                ))}
              </div>
            )}
          </div>
        </div>
      </div>
      <ul className="layer-rows" onDragOver={(e) => dragged !== null && e.preventDefault()} onDrop={drop}>
        {rows.map((layer, row) => {
          const active = layer.id === activeLayerId;
          const label = layerDisplayLabel(layer);
          const onlyVisible = layer.visible && visibleCount <= 1;
          const classes = [
            'layer-row',
            active && 'active',
            !layer.visible && 'hidden-layer',
            dragged === row && 'dragging',
            mark?.row === row && `drop-${mark.where}`,
          ]
            .filter(Boolean)
            .join(' ');
          return (
            <li
              key={layer.id}
              className={classes}
              title={`${active ? '正在编辑' : '点击编辑'}：${label}${draggable ? '（按住可拖动调整顺序）' : ''}`}
              draggable={draggable}
              onClick={() => props.onSelect(layer.id)}
              onDragStart={(e) => {
                e.dataTransfer.effectAllowed = 'move';
                e.dataTransfer.setData('text/plain', String(row));
                setDragged(row);
              }}
              onDragOver={(e) => over(e, row)}
              onDragEnd={endDrag}
            >
              <button
                type="button"
                className="layer-eye"
                disabled={onlyVisible}
                title={onlyVisible ? '至少要保留一层可见的水印' : layer.visible ? '点击隐藏这一层' : '点击显示这一层'}
                onClick={(e) => {
                  e.stopPropagation();
                  props.onToggleVisible(layer.id);
                }}
              >
                <EyeIcon open={layer.visible} />
              </button>
              <span className="layer-label">{label}</span>
              {needsPicture(layer) && (
                <span className="layer-missing" title="预设不保存图片文件：请在右侧重新选择图片">
                  需重选图片
                </span>
              )}
              <span className="layer-kind">{KIND_LABEL[layer.type]}</span>
              <button
                type="button"
                className="layer-delete"
                disabled={layers.length <= 1}
                title={layers.length <= 1 ? '至少要保留一层水印' : '删除这一层'}
                onClick={(e) => {
                  e.stopPropagation();
                  props.onRemove(layer.id);
                }}
              >
                ×
              </button>
            </li>
          );
        })}
      </ul>
      <button type="button" className="wm-btn layer-duplicate" disabled={full} onClick={props.onDuplicate}>
        复制当前图层
      </button>
    </div>
  );
}
