// The editor of the selected mark: colour, size or line, text, and the
// "应用到所有" check boxes that keep all marks of its type in step.
import { FillPicker } from '../../imaging/ui';
import { applyEdit, applySyncCheck, syncKeysOf, type MarkEdit, type SyncKey, type SyncState } from '../fields';
import { lineStyleOptions, typeLabels, type ImageAnnotation, type LineStyle } from '../records';
import { useAnnotationContext } from './AnnotationProvider';
import { NumberField } from './NumberField';

const SYNC_LABEL: Record<SyncKey, string> = {
  pointSize: '点大小',
  pointColor: '颜色',
  boxWidth: '线宽',
  boxColor: '颜色',
  ellipseWidth: '线宽',
  ellipseColor: '颜色',
  arrowWidth: '线宽',
  arrowColor: '颜色',
  arrowHead: '箭头大小',
};

function syncTitle(key: SyncKey, typeName: string): string {
  if (key === 'pointSize') return '勾选后，所有「点」都改为这个大小；之后调整也会一起同步';
  if (key === 'arrowHead') return '勾选后，所有「箭头」都改为这个头部大小；之后调整也会一起同步';
  if (key.endsWith('Color')) return `勾选后，所有「${typeName}」都改为这个颜色；之后改色也会一起同步`;
  return `勾选后，所有「${typeName}」都改为这个线宽；之后调整也会一起同步`;
}

function Slider({ value, min, max, onChange, label }: { value: number; min: number; max: number; onChange: (v: number) => void; label: string }) {
  return <input type="range" aria-label={label} min={min} max={max} step={1} value={value} onChange={(e) => onChange(Number(e.target.value))} />;
}

export function MarkEditor({ mark, sync, onSyncChange }: { mark: ImageAnnotation; sync: SyncState; onSyncChange: (s: SyncState) => void }) {
  const ctx = useAnnotationContext();
  const apply = (edit: MarkEdit) => {
    const r = applyEdit(ctx.annotations, ctx.lastStyle, mark.id, edit, sync);
    commit(r.marks, r.lastStyle);
  };
  const commit = (marks: readonly ImageAnnotation[], lastStyle: typeof ctx.lastStyle) => {
    const byId = new Map(marks.map((m) => [m.id, m]));
    ctx.updateAnnotations((m) => {
      const n = byId.get(m.id);
      return n && n !== m ? n : null;
    });
    if (lastStyle !== ctx.lastStyle) ctx.setLastStyle(lastStyle);
  };
  const check = (key: SyncKey, on: boolean) => {
    onSyncChange({ ...sync, [key]: on });
    if (!on) return;
    const r = applySyncCheck(ctx.annotations, ctx.lastStyle, mark.id, key, sync);
    commit(r.marks, r.lastStyle);
  };
  const typeName = typeLabels[mark.type];
  const lineWidth = mark.lineWidth ?? 2;
  const headSize = mark.headSize ?? 18;
  return (
    <div className="anno-layer-editor">
      <div className="anno-ed-row">
        <span className="anno-ed-label">颜色</span>
        <FillPicker value={{ type: 'solid', color: mark.color }} allowTypes={['solid']} triggerClassName="anno-cpop-swatch22" onChange={(v) => v.type === 'solid' && apply({ field: 'color', value: v.color })} />
      </div>
      {mark.type === 'point' ? (
        <div className="anno-ed-row">
          <span className="anno-ed-label">点大小</span>
          <Slider label="点大小" value={mark.size ?? 15} min={10} max={100} onChange={(value) => apply({ field: 'size', value })} />
          <NumberField value={mark.size ?? 15} min={10} max={100} fallback={mark.size ?? 15} unit="px" onChange={(value) => apply({ field: 'size', value })} />
        </div>
      ) : (
        <>
          <div className="anno-ed-row">
            <span className="anno-ed-label">线型</span>
            <select value={mark.lineStyle ?? 'solid'} onChange={(e) => apply({ field: 'lineStyle', value: e.target.value as LineStyle })}>
              {lineStyleOptions.map((o) => (
                <option key={o.value} value={o.value}>
                  {o.label}
                </option>
              ))}
            </select>
          </div>
          <div className="anno-ed-row">
            <span className="anno-ed-label">线宽</span>
            <Slider label="线宽" value={lineWidth} min={1} max={100} onChange={(value) => apply({ field: 'lineWidth', value })} />
            <NumberField value={lineWidth} min={1} max={100} fallback={lineWidth} unit="px" onChange={(value) => apply({ field: 'lineWidth', value })} />
          </div>
          {mark.type === 'arrow' ? (
            <div className="anno-ed-row">
              <span className="anno-ed-label">箭头大小</span>
              <Slider label="箭头大小" value={headSize} min={6} max={100} onChange={(value) => apply({ field: 'headSize', value })} />
              <NumberField value={headSize} min={6} max={100} fallback={headSize} unit="px" onChange={(value) => apply({ field: 'headSize', value })} />
            </div>
          ) : null}
          {ctx.display.position === 'on-image' ? (
            <div className="anno-ed-row">
              <span className="anno-ed-label">文字位置</span>
              <span className="anno-seg">
                {(['top', 'bottom'] as const).map((side) => (
                  <button key={side} type="button" className={(mark.labelSide ?? 'bottom') === side ? 'on' : ''} onClick={() => apply({ field: 'labelSide', value: side })}>
                    {side === 'top' ? '上' : '下'}
                  </button>
                ))}
              </span>
            </div>
          ) : null}
        </>
      )}
      <div className="anno-ed-row anno-ed-text">
        <span className="anno-ed-label">标注内容</span>
        <textarea
          rows={2}
          value={mark.text}
          placeholder="标注内容（可回车换行）"
          title="支持多行：按回车换行。换行在「批注清单」里原样生效；「图上」模式的标签为单行，换行会显示为空格。"
          onChange={(e) => apply({ field: 'text', value: e.target.value })}
        />
      </div>
      <div className="anno-ed-row anno-ed-sync">
        <span className="anno-ed-label">应用到所有{typeName}</span>
        {syncKeysOf(mark.type).map((key) => (
          <label key={key} title={syncTitle(key, typeName)}>
            <input type="checkbox" checked={sync[key]} onChange={(e) => check(key, e.target.checked)} />
            {SYNC_LABEL[key]}
          </label>
        ))}
      </div>
    </div>
  );
}
