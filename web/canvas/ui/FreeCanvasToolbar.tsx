// The bar across the top of the free canvas: tools, connector and grid settings, history and clearing.
import { useEffect, useRef, useState } from 'react';
import { confirmDialog } from '../../common/confirmDialog';
import type { CanvasSettings, ConnectorStyle } from '../model';
import { gridLeft, gridTyped, strokeLeft, strokeTyped, tensionLabel } from '../tools/panels';
import { Choice, InspectorColorButton } from './controls';
import { ToolButtons } from './ToolButtons';
import { usePressOutside } from './usePressOutside';
import './tools.css';
import { noteRender } from '../stage/frameProbe';

export interface ToolbarActions {
  setSettings: (patch: Partial<CanvasSettings>) => void;
  setConnectorStyle: (style: ConnectorStyle) => void;
  setFollowSourceStroke: (value: boolean) => void;
  setMergeEndpoints: (value: boolean) => void;
  undo: () => void;
  redo: () => void;
  clearCanvas: () => void;
  reset: () => void;
}

export interface FreeCanvasToolbarProps {
  settings: Omit<CanvasSettings, 'selectedId'>;
  followSourceStroke: boolean;
  canUndo: boolean;
  canRedo: boolean;
  actions: ToolbarActions;
}

type Pop = 'grid' | 'connector' | null;

export function FreeCanvasToolbar({ settings, followSourceStroke, canUndo, canRedo, actions }: FreeCanvasToolbarProps) {
  noteRender('FreeCanvasToolbar');
  const [pop, setPop] = useState<Pop>(null);
  const gridRef = useRef<HTMLSpanElement>(null);
  const connRef = useRef<HTMLSpanElement>(null);
  usePressOutside(pop !== null, [pop === 'grid' ? gridRef : connRef], () => setPop(null));
  useEffect(() => {
    if (pop === null) return undefined;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setPop(null);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [pop]);
  const style = settings.connectorStyle;
  const setStyle = (patch: Partial<ConnectorStyle>) => actions.setConnectorStyle({ ...style, ...patch });
  const merge = settings.mergeOutput && settings.mergeInput;

  return (
    <div className="fc-toolbar" role="toolbar" aria-label="自由画布工具栏">
      <ToolButtons settings={settings} set={actions.setSettings} />
      <span className="fc-sep" />
      <label
        className={settings.smartConnect ? 'fc-check fc-check-off' : 'fc-check'}
        title={
          settings.smartConnect
            ? '「智能连线」开启时，连线端点已由「离另一端最近的边」自动决定，此功能不再生效'
            : '勾选后，从同一张图片同一条边拉出的多条连线，起点汇聚为一点；连到同一条边的多条连线，终点也汇聚为一点'
        }
      >
        <input type="checkbox" checked={merge} disabled={settings.smartConnect} onChange={(e) => actions.setMergeEndpoints(e.target.checked)} />
        端点汇聚
      </label>
      <label className="fc-check" title="勾选后，连线标签沿线的走向旋转显示；不勾选则保持水平">
        <input type="checkbox" checked={settings.labelFollowCurve} onChange={(e) => actions.setSettings({ labelFollowCurve: e.target.checked })} />
        标签随线
      </label>
      <label className="fc-check" title="勾选后，连线端点自动吸附到离另一端最近的那条边/锚点；移动元素后线会自动重连到最近点，不再死绑当初选中的点">
        <input type="checkbox" checked={settings.smartConnect} onChange={(e) => actions.setSettings({ smartConnect: e.target.checked })} />
        智能连线
      </label>
      <span className="fc-pop-anchor" ref={gridRef}>
        <button
          type="button"
          className={pop === 'grid' ? 'fc-pop-button fc-pop-open' : 'fc-pop-button'}
          title={pop === 'grid' ? '收起网格与对齐设置' : '展开网格与对齐设置（对齐辅助线 / 显示网格 / 吸附网格 / 网格间距）'}
          onClick={() => setPop(pop === 'grid' ? null : 'grid')}
        >
          网格对齐
        </button>
        {pop === 'grid' && (
          <div className="fc-popover">
            <label className="fc-check">
              <input type="checkbox" checked={settings.alignEnabled} onChange={(e) => actions.setSettings({ alignEnabled: e.target.checked })} />
              对齐辅助线
            </label>
            <label className="fc-check">
              <input type="checkbox" checked={settings.showGrid} onChange={(e) => actions.setSettings({ showGrid: e.target.checked })} />
              显示网格
            </label>
            <label className="fc-check">
              <input type="checkbox" checked={settings.snapToGrid} onChange={(e) => actions.setSettings({ snapToGrid: e.target.checked })} />
              吸附网格
            </label>
            <label className="fc-field">
              间距
              <TypedNumber value={settings.gridSize} typed={gridTyped} left={gridLeft} label="网格间距" onChange={(gridSize) => actions.setSettings({ gridSize })} />
              px
            </label>
          </div>
        )}
      </span>
      <span className="fc-pop-anchor" ref={connRef}>
        <button
          type="button"
          className={pop === 'connector' ? 'fc-pop-button fc-pop-open' : 'fc-pop-button'}
          title={pop === 'connector' ? '收起连线参数' : '展开连线参数（线形 / 线宽 / 颜色 / 弯曲度）'}
          onClick={() => setPop(pop === 'connector' ? null : 'connector')}
        >
          连线设置
        </button>
        {pop === 'connector' && (
          <div className="fc-popover">
            <div className="fc-field">
              线形
              <Choice
                value={style.strokeDash}
                options={[
                  ['solid', '实线'],
                  ['dashed', '虚线'],
                ]}
                onChange={(strokeDash) => setStyle({ strokeDash })}
              />
            </div>
            <label className="fc-field">
              线宽
              <TypedNumber value={style.strokeWidth} typed={strokeTyped} left={strokeLeft} label="连线线宽" onChange={(strokeWidth) => setStyle({ strokeWidth })} />
              px
            </label>
            <div className="fc-field">
              颜色
              <InspectorColorButton value={style.strokeColor} onChange={(strokeColor) => setStyle({ strokeColor })} />
            </div>
            <label className="fc-check">
              <input type="checkbox" checked={followSourceStroke} onChange={(e) => actions.setFollowSourceStroke(e.target.checked)} />
              跟随源元素描边
            </label>
            <label className="fc-field">
              弯曲度
              <input
                type="range"
                min={-3}
                max={3}
                step={0.25}
                value={style.curveTension}
                title="弯曲度（↖ 左凸 / 直 / ↗ 右凸）"
                onChange={(e) => setStyle({ curveTension: Number(e.target.value) })}
              />
              <span className="fc-suffix">{tensionLabel(style.curveTension, '↖', '↗')}</span>
            </label>
          </div>
        )}
      </span>
      <span className="fc-sep" />
      <button type="button" disabled={!canUndo} title={canUndo ? '撤销（Ctrl+Z）' : '没有可撤销的操作'} onClick={actions.undo}>
        ↶
      </button>
      <button type="button" disabled={!canRedo} title={canRedo ? '重做（Ctrl+Shift+Z）' : '没有可重做的操作'} onClick={actions.redo}>
        ↷
      </button>
      <button
        type="button"
        title="清空整张画布：删除所有图片、标注、连线（不可撤销，会先二次确认）"
        onClick={() => {
          void confirmDialog('确定要清空整张画布吗？所有图片、标注、连线都会被删除，且无法撤销。', { title: '清空画布', kind: 'warning' }).then((yes) => {
            if (yes) actions.clearCanvas();
          });
        }}
      >
        清空画布
      </button>
      <button type="button" title="恢复连线样式（实虚线、线宽、颜色、弯曲度）为默认值，并勾选「标签随线」与「智能连线」；不会删除画布上的任何内容" onClick={actions.reset}>
        恢复默认
      </button>
    </div>
  );
}

function TypedNumber({ value, typed, left, label, onChange }: { value: number; typed: (t: string) => number | null; left: (t: string) => number; label: string; onChange: (v: number) => void }) {
  const [text, setText] = useState(String(value));
  const [focused, setFocused] = useState(false);
  useEffect(() => {
    if (!focused) setText(String(value));
  }, [value, focused]);
  return (
    <input
      className="fc-num"
      type="text"
      inputMode="decimal"
      aria-label={label}
      value={focused ? text : String(value)}
      onFocus={() => setFocused(true)}
      onChange={(e) => {
        setText(e.target.value);
        const v = typed(e.target.value);
        if (v !== null) onChange(v);
      }}
      onBlur={(e) => {
        setFocused(false);
        onChange(left(e.target.value));
      }}
    />
  );
}
