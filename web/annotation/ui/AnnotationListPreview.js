import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
export function AnnotationListPreview({ plan, title, bgColor, selectedId, onSelect, onHover }) {
    const m = plan.metrics;
    const bottom = plan.position === 'bottom';
    return (_jsxs("div", { className: `anno-list anno-list--${plan.position}`, style: { width: plan.listW, height: plan.listH, background: bgColor, fontSize: m.fontPx }, children: [bottom ? (_jsx("div", { className: "anno-list-title anno-list-title--band", style: { left: 0, top: plan.titleY, width: plan.titleW, height: plan.titleHBox, fontSize: m.titlePx, letterSpacing: m.gap / 2, lineHeight: `${m.titlePx + m.gap / 2}px` }, children: Array.from(title).map((ch, i) => (_jsx("span", { children: ch }, i))) })) : (_jsx("div", { className: "anno-list-title", style: {
                    left: plan.titleX,
                    top: 0,
                    width: plan.titleW,
                    height: plan.titleHBox,
                    fontSize: m.titlePx,
                    textAlign: plan.position === 'left' ? 'right' : 'left',
                    borderBottom: `${Math.max(1, m.scale)}px solid #e6e6e6`,
                }, children: title })), plan.items.length === 0 ? (_jsx("div", { className: "anno-list-empty", style: { top: bottom ? plan.titleY : plan.titleHBox + m.padY, left: bottom ? plan.titleW + m.padX : m.padX, fontSize: 0.85 * m.fontPx }, children: "\u8FD8\u6CA1\u6709\u6807\u6CE8\uFF0C\u70B9\u56FE\u6DFB\u52A0" })) : null, plan.items.map((item) => (_jsxs("div", { className: `anno-list-item${item.id === selectedId ? ' is-selected' : ''}`, "data-list-id": item.id, style: { left: item.x, top: item.y, width: item.w, height: item.h }, onPointerDown: (e) => {
                    e.stopPropagation();
                    onSelect(item.id);
                }, onPointerEnter: () => onHover(item.id), onPointerLeave: () => onHover(null), children: [_jsx("span", { className: "anno-list-badge", style: {
                            left: item.badgeX - item.x,
                            top: item.badgeCy - item.y - m.badgeR,
                            width: 2 * m.badgeR,
                            height: 2 * m.badgeR,
                            background: item.color,
                            fontSize: Math.round(1.15 * m.badgeR),
                            borderWidth: Math.max(1.5, 0.12 * m.badgeR),
                        }, children: item.order }), _jsx("div", { className: "anno-list-text", style: {
                            left: (plan.position === 'left' ? item.textX - item.textBoxW : item.textX) - item.x,
                            top: m.itemPadY / 2,
                            width: item.textBoxW,
                            lineHeight: `${m.lineH}px`,
                            textAlign: plan.position === 'left' ? 'right' : 'left',
                        }, children: item.lines.map((line, i) => (_jsx("div", { style: { height: m.lineH }, children: line }, i))) })] }, item.id)))] }));
}
