// The modal that lists a run's failures and copies them as text.
import type { FailureEntry } from '../library/model';
import { failureReportText, reportTitle, TEXT } from './texts';

export interface FailureReportProps {
  failures: readonly FailureEntry[];
  onClose: () => void;
  /** The clock of the copied report (tests pass a fixed one). */
  now?: () => Date;
}

export function FailureReport({ failures, onClose, now = () => new Date() }: FailureReportProps) {
  const copy = () => {
    // Clipboard errors are ignored: the list stays on screen.
    navigator.clipboard?.writeText(failureReportText(failures, now())).catch(() => undefined);
  };
  return (
    <div className="processing-report-backdrop" role="presentation">
      <div className="processing-report" role="dialog" aria-modal="true" aria-label={reportTitle(failures.length)}>
        <div className="processing-report-head">
          <h3>{reportTitle(failures.length)}</h3>
          <button type="button" className="processing-report-close" aria-label="关闭" onClick={onClose}>
            ×
          </button>
        </div>
        <ol className="processing-report-list">
          {failures.map((f, i) => (
            <li key={`${i}-${f.name}`}>
              <span className="processing-report-name">{f.name}</span>
              <span className="processing-report-reason">{f.error}</span>
            </li>
          ))}
        </ol>
        <button type="button" className="processing-report-copy" onClick={copy}>
          {TEXT.copyReport}
        </button>
      </div>
    </div>
  );
}
