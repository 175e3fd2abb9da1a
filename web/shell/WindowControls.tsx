import { useEffect, useState } from 'react';
import { getCurrentWindow, isNativeShell, type UnlistenFn } from '../framework';
import { Icon } from './icons';

/** Runs a window operation when there is a window to run it on; failures are not the user's concern. */
function windowOp(op: () => Promise<unknown>): void {
  if (!isNativeShell()) return;
  op().catch((err) => console.warn('[WindowControls] window operation failed', err));
}

export function WindowControls() {
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    if (!isNativeShell()) return undefined;
    const win = getCurrentWindow();
    let alive = true;
    const unlisten: UnlistenFn[] = [];
    const refresh = () => {
      win
        .isMaximized()
        .then((m) => {
          if (alive) setMaximized(m === true);
        })
        .catch(() => undefined);
    };
    const keep = (p: Promise<UnlistenFn>) => {
      p.then((un) => {
        if (alive) unlisten.push(un);
        else un();
      }).catch(() => undefined);
    };
    refresh();
    keep(win.onResized(refresh));
    keep(win.onFocusChanged(refresh));
    return () => {
      alive = false;
      unlisten.forEach((un) => un());
    };
  }, []);

  const win = getCurrentWindow();
  const maxLabel = maximized ? '还原窗口' : '最大化窗口';
  return (
    <div className="window-controls">
      <button type="button" className="wc-btn wc-btn--minimize" aria-label="最小化窗口" title="最小化窗口" onClick={() => windowOp(win.minimize)}>
        <Icon name="minimize" size={14} strokeWidth={1.4} />
      </button>
      <button type="button" className="wc-btn wc-btn--maximize" aria-label={maxLabel} title={maxLabel} onClick={() => windowOp(win.toggleMaximize)}>
        <Icon name={maximized ? 'restore' : 'maximize'} size={13} strokeWidth={1.4} />
      </button>
      <button type="button" className="wc-btn wc-btn--close" aria-label="关闭窗口" title="关闭窗口" onClick={() => windowOp(win.close)}>
        <Icon name="close" size={14} strokeWidth={1.4} />
      </button>
    </div>
  );
}
