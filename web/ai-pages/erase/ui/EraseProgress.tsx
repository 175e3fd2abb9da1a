// The run's bar and its texts over the picture. It reads the run's figures
// from their own store, so their changes render the bar alone.
import { useSyncExternalStore } from 'react';
import { barFraction, batchMetaLine, batchRemainingText, progressLabel, singleMeta } from '../model';
import type { RunProgressStore } from '../runProgress';

export function EraseProgress({ running, store, modelName }: { running: boolean; store: RunProgressStore; modelName: string | null }) {
  const view = useSyncExternalStore(store.subscribe, store.get);
  if (!running) return null;
  const { batch } = view;
  const many = !!batch && batch.total > 1;
  const single = singleMeta(view.progress, view.modelRunning, view.remaining);
  const striped = !many && view.modelRunning && view.progress >= 20 && view.progress < 92;
  return (
    <div className="aipage-progress" role="status">
      <div className="aipage-progress-label">{progressLabel(batch, modelName)}</div>
      <div className="aipage-bar">
        <div className="aipage-bar-fill" style={{ width: `${Math.round(100 * barFraction(batch, view.progress))}%` }} />
        {striped ? <div className="aipage-bar-stripe" /> : null}
      </div>
      <div className="aipage-progress-meta">
        {many && batch ? (
          <>
            <span>{batchMetaLine(batch)}</span>
            <span>{batchRemainingText(batch, view.remaining)}</span>
          </>
        ) : (
          <>
            <span>{single.percent}</span>
            <span>{single.text}</span>
          </>
        )}
      </div>
    </div>
  );
}
