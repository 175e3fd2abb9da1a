import { Component, Fragment, type CSSProperties, type ErrorInfo, type ReactNode } from 'react';
import { commands, isNativeShell } from '../framework';
import { logError, RENDER_CRASH_TYPE, tryErrorLogPath } from './errorLog';

interface Props {
  children: ReactNode;
}

interface State {
  hasError: boolean;
  message: string;
  logPath: string | null;
  /** Bumped by "重试" so every provider below starts afresh. */
  generation: number;
}

const screenStyle: CSSProperties = {
  minHeight: '100vh',
  boxSizing: 'border-box',
  display: 'flex',
  flexDirection: 'column',
  alignItems: 'center',
  justifyContent: 'center',
  padding: 24,
  color: '#495057',
  fontFamily: 'system-ui, -apple-system, "Segoe UI", "Microsoft YaHei", "微软雅黑", sans-serif',
  textAlign: 'center',
};
const messageStyle: CSSProperties = { color: '#868e96', fontSize: 14, maxWidth: 520, margin: '4px 0 12px' };
const noteStyle: CSSProperties = { fontSize: 13, lineHeight: 1.7, maxWidth: 560, margin: 0 };
const pathStyle: CSSProperties = { wordBreak: 'break-all', fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', color: '#343a40' };
const buttonBase: CSSProperties = { padding: '7px 18px', borderRadius: 6, fontSize: 14, cursor: 'pointer', fontFamily: 'inherit' };
const retryStyle: CSSProperties = { ...buttonBase, background: '#1a73e8', color: '#fff', border: '1px solid #1a73e8' };
const folderStyle: CSSProperties = { ...buttonBase, background: '#fff', color: '#495057', border: '1px solid #dee2e6' };

export class AppErrorBoundary extends Component<Props, State> {
  state: State = { hasError: false, message: '', logPath: null, generation: 0 };
  private mounted = false;

  static getDerivedStateFromError(error: unknown): Partial<State> {
    const message = error instanceof Error ? error.message : (error as { message?: unknown } | null)?.message;
    return { hasError: true, message: typeof message === 'string' && message !== '' ? message : '未知错误' };
  }

  componentDidMount(): void {
    this.mounted = true;
    void this.loadLogPath();
  }

  componentWillUnmount(): void {
    this.mounted = false;
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    const err = error as { message?: unknown; stack?: unknown } | null;
    const message = err && typeof err.message === 'string' && err.message !== '' ? err.message : error;
    const stack = err && typeof err.stack === 'string' ? err.stack : '';
    logError(RENDER_CRASH_TYPE, message, `${info.componentStack ?? ''}\n${stack}`);
    void this.loadLogPath();
  }

  loadLogPath = async (): Promise<void> => {
    const p = await tryErrorLogPath();
    if (this.mounted && p && p !== this.state.logPath) this.setState({ logPath: p });
  };

  handleRetry = (): void => {
    this.setState((s) => ({ hasError: false, message: '', generation: s.generation + 1 }));
  };

  handleOpenLogFolder = async (): Promise<void> => {
    const p = this.state.logPath ?? (await tryErrorLogPath());
    if (!p) return;
    try {
      await commands.openFileLocation(p);
    } catch {
      // Nothing more to offer; the path is on screen.
    }
  };

  render(): ReactNode {
    if (!this.state.hasError) return <Fragment key={this.state.generation}>{this.props.children}</Fragment>;
    const native = isNativeShell();
    return (
      <div className="app-crash" role="alert" style={screenStyle}>
        <h2 style={{ margin: '0 0 8px', fontSize: 20, fontWeight: 600, color: '#343a40' }}>界面加载出错了</h2>
        <p style={messageStyle}>
          错误信息：{this.state.message}
        </p>
        {native ? (
          <p style={noteStyle}>
            错误详情已自动记录到日志文件：
            <br />
            <span style={pathStyle}>{this.state.logPath ?? '（正在获取路径…）'}</span>
            <br />
            若反复出现，可尝试重启应用；仍无法解决，请联系开发者处理，并附上该日志文件。
          </p>
        ) : (
          <p style={noteStyle}>
            错误详情已自动记录到浏览器控制台（按 F12 可查看）。
            <br />
            若反复出现，请联系开发者处理。
          </p>
        )}
        <div style={{ display: 'flex', gap: 8, marginTop: 20 }}>
          <button type="button" style={retryStyle} onClick={this.handleRetry}>
            重试
          </button>
          {native ? (
            <button type="button" style={folderStyle} onClick={() => void this.handleOpenLogFolder()}>
              打开日志所在文件夹
            </button>
          ) : null}
        </div>
      </div>
    );
  }
}
