import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { Component, Fragment } from 'react';
import { commands, isNativeShell } from '../framework';
import { logError, RENDER_CRASH_TYPE, tryErrorLogPath } from './errorLog';
const screenStyle = {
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
const messageStyle = { color: '#868e96', fontSize: 14, maxWidth: 520, margin: '4px 0 12px' };
const noteStyle = { fontSize: 13, lineHeight: 1.7, maxWidth: 560, margin: 0 };
const pathStyle = { wordBreak: 'break-all', fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', color: '#343a40' };
const buttonBase = { padding: '7px 18px', borderRadius: 6, fontSize: 14, cursor: 'pointer', fontFamily: 'inherit' };
const retryStyle = { ...buttonBase, background: '#1a73e8', color: '#fff', border: '1px solid #1a73e8' };
const folderStyle = { ...buttonBase, background: '#fff', color: '#495057', border: '1px solid #dee2e6' };
export class AppErrorBoundary extends Component {
    state = { hasError: false, message: '', logPath: null, generation: 0 };
    mounted = false;
    static getDerivedStateFromError(error) {
        const message = error instanceof Error ? error.message : error?.message;
        return { hasError: true, message: typeof message === 'string' && message !== '' ? message : '未知错误' };
    }
    componentDidMount() {
        this.mounted = true;
        void this.loadLogPath();
    }
    componentWillUnmount() {
        this.mounted = false;
    }
    componentDidCatch(error, info) {
        const err = error;
        const message = err && typeof err.message === 'string' && err.message !== '' ? err.message : error;
        const stack = err && typeof err.stack === 'string' ? err.stack : '';
        logError(RENDER_CRASH_TYPE, message, `${info.componentStack ?? ''}\n${stack}`);
        void this.loadLogPath();
    }
    loadLogPath = async () => {
        const p = await tryErrorLogPath();
        if (this.mounted && p && p !== this.state.logPath)
            this.setState({ logPath: p });
    };
    handleRetry = () => {
        this.setState((s) => ({ hasError: false, message: '', generation: s.generation + 1 }));
    };
    handleOpenLogFolder = async () => {
        const p = this.state.logPath ?? (await tryErrorLogPath());
        if (!p)
            return;
        try {
            await commands.openFileLocation(p);
        }
        catch {
            // Nothing more to offer; the path is on screen.
        }
    };
    render() {
        if (!this.state.hasError)
            return _jsx(Fragment, { children: this.props.children }, this.state.generation);
        const native = isNativeShell();
        return (_jsxs("div", { className: "app-crash", role: "alert", style: screenStyle, children: [_jsx("h2", { style: { margin: '0 0 8px', fontSize: 20, fontWeight: 600, color: '#343a40' }, children: "\u754C\u9762\u52A0\u8F7D\u51FA\u9519\u4E86" }), _jsxs("p", { style: messageStyle, children: ["\u9519\u8BEF\u4FE1\u606F\uFF1A", this.state.message] }), native ? (_jsxs("p", { style: noteStyle, children: ["\u9519\u8BEF\u8BE6\u60C5\u5DF2\u81EA\u52A8\u8BB0\u5F55\u5230\u65E5\u5FD7\u6587\u4EF6\uFF1A", _jsx("br", {}), _jsx("span", { style: pathStyle, children: this.state.logPath ?? '（正在获取路径…）' }), _jsx("br", {}), "\u82E5\u53CD\u590D\u51FA\u73B0\uFF0C\u53EF\u5C1D\u8BD5\u91CD\u542F\u5E94\u7528\uFF1B\u4ECD\u65E0\u6CD5\u89E3\u51B3\uFF0C\u8BF7\u8054\u7CFB\u5F00\u53D1\u8005\u5904\u7406\uFF0C\u5E76\u9644\u4E0A\u8BE5\u65E5\u5FD7\u6587\u4EF6\u3002"] })) : (_jsxs("p", { style: noteStyle, children: ["\u9519\u8BEF\u8BE6\u60C5\u5DF2\u81EA\u52A8\u8BB0\u5F55\u5230\u6D4F\u89C8\u5668\u63A7\u5236\u53F0\uFF08\u6309 F12 \u53EF\u67E5\u770B\uFF09\u3002", _jsx("br", {}), "\u82E5\u53CD\u590D\u51FA\u73B0\uFF0C\u8BF7\u8054\u7CFB\u5F00\u53D1\u8005\u5904\u7406\u3002"] })), _jsxs("div", { style: { display: 'flex', gap: 8, marginTop: 20 }, children: [_jsx("button", { type: "button", style: retryStyle, onClick: this.handleRetry, children: "\u91CD\u8BD5" }), native ? (_jsx("button", { type: "button", style: folderStyle, onClick: () => void this.handleOpenLogFolder(), children: "\u6253\u5F00\u65E5\u5FD7\u6240\u5728\u6587\u4EF6\u5939" })) : null] })] }));
    }
}
