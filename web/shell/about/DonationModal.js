import { jsx as _jsx, jsxs as _jsxs, Fragment as _Fragment } from "react/jsx-runtime";
import { AboutModal } from './AboutModal';
import { CONTACTS } from './contacts';
import { Icon } from '../icons';
export function DonationModal({ isOpen, onClose }) {
    if (!isOpen)
        return null;
    return (_jsxs(AboutModal, { title: _jsxs(_Fragment, { children: [_jsx(Icon, { name: "heart", size: 16, className: "donation-heart" }), " \u652F\u6301\u4E00\u4E0B\u6211\u5427"] }), className: "donation-modal", onClose: onClose, children: [_jsx("p", { className: "donation-appeal", children: "Velmora \u662F\u4E00\u4E2A\u8F7B\u91CF\u3001\u5FEB\u901F\u3001\u5B8C\u5168\u514D\u8D39\u7684\u672C\u5730\u7167\u7247\u5DE5\u5177\uFF1A\u4E0D\u7528\u6CE8\u518C\uFF0C\u4E0D\u4F20\u56FE\u7247\uFF0C\u4E00\u6B21\u5C31\u80FD\u5904\u7406\u4E00\u6574\u6279\u7167\u7247\u3002 \u5982\u679C\u5B83\u5E2E\u4F60\u7701\u4E0B\u4E86\u65F6\u95F4\uFF0C\u6B22\u8FCE\u8BF7\u4F5C\u8005\u559D\u676F\u5496\u5561\uFF0C\u4F60\u7684\u652F\u6301\u4F1A\u8BA9\u5B83\u4E00\u76F4\u66F4\u65B0\u4E0B\u53BB\u3002" }), _jsx("div", { className: "donation-items", children: [
                    ['微信', CONTACTS.qr.wechat, '微信捐赠二维码'],
                    ['支付宝', CONTACTS.qr.alipay, '支付宝捐赠二维码'],
                ].map(([badge, src, alt]) => (_jsxs("figure", { className: "donation-item", children: [_jsx("span", { className: "donation-badge", children: badge }), _jsx("img", { src: src, alt: alt, width: 150, height: 150, draggable: false }), _jsx("figcaption", { children: "\u626B\u7801\u6350\u8D60" })] }, badge))) }), _jsxs("p", { className: "donation-footer", children: [_jsx(Icon, { name: "coffee", size: 14 }), " \u91D1\u989D\u968F\u5FC3\uFF0C\u5FC3\u610F\u6700\u91CD\u8981 ", _jsx(Icon, { name: "smile", size: 14 })] })] }));
}
