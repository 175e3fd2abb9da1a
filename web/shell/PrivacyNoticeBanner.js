import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The one-time notice about the launch report: shown 3 s after the first
// start, gone after "知道了" or 12 s, and never again once acknowledged.
import { useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { defineRecord, storage } from '../common';
import { Icon } from './icons';
export const NOTICE_DELAY_MS = 3_000;
export const NOTICE_VISIBLE_MS = 12_000;
export const NOTICE_TEXT = '启动时会向开发者发送一条匿名使用统计（随机编号、软件版本、安装方式），不收集个人信息、不上传图片；不联网也不影响任何功能。';
/** "1" once dismissed; any non-empty value counts. */
export const privacyAckRecord = defineRecord({
    key: 'velmora_privacy_notice_ack',
    format: 'text',
    validate: (raw) => (typeof raw === 'string' && raw !== '' ? raw : null),
    defaults: () => '',
});
function alreadySeen() {
    // Unreadable storage could never remember the acknowledgement: showing the
    // banner at every start would only nag.
    return storage.storageArea() === null || privacyAckRecord.load() !== '';
}
export function PrivacyNoticeBanner() {
    const [shown, setShown] = useState(false);
    const [done, setDone] = useState(alreadySeen);
    useEffect(() => {
        if (done || shown)
            return;
        const timer = setTimeout(() => setShown(true), NOTICE_DELAY_MS);
        return () => clearTimeout(timer);
    }, [done, shown]);
    useEffect(() => {
        if (!shown || done)
            return;
        const timer = setTimeout(() => setDone(true), NOTICE_VISIBLE_MS);
        return () => clearTimeout(timer);
    }, [shown, done]);
    // Whatever ended the notice (the button or the time), it is not shown again.
    useEffect(() => {
        if (done && shown)
            privacyAckRecord.save('1');
    }, [done, shown]);
    const dismiss = () => setDone(true);
    if (!shown || done)
        return null;
    return createPortal(_jsxs("div", { className: "fln-banner", role: "status", children: [_jsx(Icon, { name: "shield", size: 15, className: "fln-icon" }), _jsx("span", { className: "fln-text", children: NOTICE_TEXT }), _jsx("button", { type: "button", className: "fln-btn", onClick: dismiss, children: "\u77E5\u9053\u4E86" })] }), document.body);
}
