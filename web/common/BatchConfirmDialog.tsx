// The question before a batch: a page says what it will do to how many
// images; the dialog asks the same way on every page. A click on the mask
// cancels, as "取消" does.
import { useId, type ReactNode } from 'react';
import './common.css';

export interface BatchConfirmDialogProps {
  title: string;
  /** The opening sentences: how many images, and that one setting serves them all. */
  intro: readonly string[];
  /** The summary, one line each. */
  details: readonly string[];
  icon?: ReactNode;
  /** The page's own names for the dialog and its summary, which its tests find them by. */
  className?: string;
  detailsClassName?: string;
  onCancel: () => void;
  onStart: () => void;
}

export function BatchConfirmDialog({ title, intro, details, icon, className, detailsClassName, onCancel, onStart }: BatchConfirmDialogProps) {
  const titleId = useId();
  return (
    <div className="batch-confirm-mask" onClick={onCancel}>
      <div
        className={className ? `batch-confirm ${className}` : 'batch-confirm'}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onClick={(e) => e.stopPropagation()}
      >
        {icon ? (
          <div className="batch-confirm-icon" aria-hidden="true">
            {icon}
          </div>
        ) : null}
        <h3 id={titleId} className="batch-confirm-title">
          {title}
        </h3>
        {intro.map((line) => (
          <p key={line} className="batch-confirm-line">
            {line}
          </p>
        ))}
        <ul className={detailsClassName ? `batch-confirm-details ${detailsClassName}` : 'batch-confirm-details'}>
          {details.map((line, i) => (
            <li key={i}>{line}</li>
          ))}
        </ul>
        <div className="batch-confirm-buttons">
          <button type="button" className="batch-confirm-btn" onClick={onCancel}>
            取消
          </button>
          <button type="button" className="batch-confirm-btn is-primary" onClick={onStart}>
            开始批量
          </button>
        </div>
      </div>
    </div>
  );
}
