import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useEffect, useRef, useState } from 'react';
import { Icon } from '../icons';
export const COPIED_MS = 1_600;
/** Writes a text through the web view's clipboard; false when it refused. */
export async function copyText(text) {
    try {
        await navigator.clipboard.writeText(text);
        return true;
    }
    catch {
        return false;
    }
}
/**
 * Copies `text` and shows a check mark and "已复制" for 1.6 s; a failed write
 * changes nothing.
 */
export function CopyButton({ text, idleTitle = '复制群号', className = 'copy-btn', children, onFailure }) {
    const [copied, setCopied] = useState(false);
    const timer = useRef(null);
    useEffect(() => () => {
        if (timer.current)
            clearTimeout(timer.current);
    }, []);
    const onClick = async (e) => {
        e.stopPropagation();
        e.preventDefault();
        if (!(await copyText(text))) {
            onFailure?.();
            return;
        }
        setCopied(true);
        if (timer.current)
            clearTimeout(timer.current);
        timer.current = setTimeout(() => setCopied(false), COPIED_MS);
    };
    return (_jsxs("button", { type: "button", className: copied ? `${className} copied` : className, title: copied ? '已复制' : idleTitle, onClick: (e) => void onClick(e), children: [children, _jsx(Icon, { name: copied ? 'check' : 'copy', size: 13 })] }));
}
