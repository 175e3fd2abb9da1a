// The header both marking pages share: the title, the model pill, "清除结果"
// and the run button with its spinner. Each page decides the texts.
import type { ReactNode } from 'react';

export interface AiPageHeaderProps {
  title: string;
  pill: ReactNode;
  hasResult: boolean;
  running: boolean;
  /** The tooltip of "清除结果" without a result. */
  noResultTitle: string;
  onClear: () => void;
  run: { label: string; title: string | undefined; disabled: boolean; onClick: () => void };
}

export function AiPageHeader(p: AiPageHeaderProps) {
  return (
    <div className="aipage-header">
      <h2>{p.title}</h2>
      {p.pill}
      <span className="aipage-header-gap" />
      <button type="button" disabled={!p.hasResult || p.running} title={p.hasResult ? '清空选区、清除结果、参数恢复默认' : p.noResultTitle} onClick={p.onClear}>
        清除结果
      </button>
      <button type="button" className="primary aipage-run" disabled={p.run.disabled} title={p.run.title} onClick={p.run.onClick}>
        {p.running ? <span className="aipage-spinner" /> : null}
        {p.run.label}
      </button>
    </div>
  );
}
