// The right column's pieces both marking pages share: the column, the
// "选区工具" section (help, brush or rectangle, undo and clear), sliders and
// the rows of "处理信息".
import type { ReactNode } from 'react';
import { HelpTooltip } from '../../../common';

export type MarkTool = 'brush' | 'rect';

/** The tooltip of a control that waits for the comparison to end. */
export const LOCKED_TITLE = '需取消对比后才能继续处理';

export function SidePanel({ children }: { children: ReactNode }) {
  return <div className="aipage-side">{children}</div>;
}

export function InfoRow({ k, v }: { k: string; v: string }) {
  return (
    <div className="aipage-info-row">
      <span>{k}</span>
      <span>{v}</span>
    </div>
  );
}

export function Slider({ label, min, max, step = 1, value, text, onChange }: { label: string; min: number; max: number; step?: number; value: number; text: string; onChange: (n: number) => void }) {
  return (
    <label className="aipage-slider">
      <span>{label}</span>
      <input type="range" min={min} max={max} step={step} value={value} onChange={(e) => onChange(Number(e.target.value))} />
      <span>{text}</span>
    </label>
  );
}

export interface ToolSectionProps {
  /** The paragraphs of the section's help. */
  help: ReactNode;
  tool: MarkTool;
  onTool: (tool: MarkTool) => void;
  /** While comparing nothing can be marked. */
  locked: boolean;
  undoCount: number;
  undoTitle: string;
  onUndo: () => void;
  clearTitle: string;
  onClear: () => void;
  /** The controls of the chosen tool, between the tool buttons and undo. */
  children?: ReactNode;
}

export function ToolSection(p: ToolSectionProps) {
  return (
    <section>
      <h4>
        选区工具 <HelpTooltip title="选区工具">{p.help}</HelpTooltip>
      </h4>
      <div className="aipage-seg">
        {(['brush', 'rect'] as const).map((t) => (
          <button key={t} type="button" className={p.tool === t ? 'active' : ''} disabled={p.locked} title={p.locked ? LOCKED_TITLE : undefined} onClick={() => p.onTool(t)}>
            {t === 'brush' ? '画笔' : '矩形'}
          </button>
        ))}
      </div>
      {p.children}
      <div className="aipage-row-buttons">
        <button type="button" disabled={p.locked || p.undoCount === 0} title={p.undoTitle} onClick={p.onUndo}>
          {' 撤销'}
        </button>
        <button type="button" disabled={p.locked} title={p.clearTitle} onClick={p.onClear}>
          {' 清空选区'}
        </button>
      </div>
    </section>
  );
}
