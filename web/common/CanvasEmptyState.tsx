import type { ReactNode } from 'react';
import './common.css';

export interface CanvasEmptyStateProps {
  title?: ReactNode;
  subtitle?: ReactNode;
  hints?: readonly ReactNode[];
  /** When given, replaces the whole card. */
  plainGuide?: ReactNode;
}

export function CanvasEmptyState({ title, subtitle, hints, plainGuide }: CanvasEmptyStateProps) {
  if (plainGuide !== undefined && plainGuide !== null) {
    return <div className="canvas-empty-plain">{plainGuide}</div>;
  }
  return (
    <div className="canvas-empty">
      <svg className="canvas-empty-icon" width="30" height="30" viewBox="0 0 24 24" aria-hidden="true">
        <path d="M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12Z" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinejoin="round" />
        <circle cx="12" cy="12" r="3" fill="none" stroke="currentColor" strokeWidth="1.6" />
      </svg>
      {title ? <h3 className="canvas-empty-title">{title}</h3> : null}
      {subtitle ? <p className="canvas-empty-sub">{subtitle}</p> : null}
      {hints && hints.length > 0 ? (
        <div className="canvas-empty-hints">
          {hints.map((h, i) => (
            <span key={i}>{h}</span>
          ))}
        </div>
      ) : null}
    </div>
  );
}
