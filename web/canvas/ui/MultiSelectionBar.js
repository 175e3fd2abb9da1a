import { jsxs as _jsxs, jsx as _jsx } from "react/jsx-runtime";
// The panel for several selected elements: grouping, locking and deleting them together.
import { commonGroup, isLocked } from '../model';
import { expandToGroups } from '../tools/selection';
import { GroupTag } from './controls';
import { HINT_LOCKED_DELETE } from '../tools/state';
export function MultiSelectionBar({ doc, ids, edit, newGroupId, onSelect }) {
    const unlocked = ids.filter((id) => !isLocked(doc, id));
    const allLocked = unlocked.length === 0;
    const groupId = commonGroup(doc, ids);
    const group = groupId ? doc.groups.find((g) => g.id === groupId) : undefined;
    return (_jsxs("div", { className: "fc-multibar", onPointerDown: (e) => e.stopPropagation(), children: [_jsxs("header", { className: "fc-panel-title", children: [_jsxs("span", { children: ["\u5DF2\u9009 ", ids.length, " \u4E2A\u5143\u7D20"] }), group && _jsx(GroupTag, { name: group.name, title: "\u8FD9\u4E9B\u5143\u7D20\u5DF2\u7F16\u6210\u4E00\u7EC4\uFF1A\u53EF\u6574\u4F53\u79FB\u52A8 / \u9501\u5B9A / \u5220\u9664" })] }), _jsxs("div", { className: "fc-buttons", children: [_jsx("button", { type: "button", disabled: !!group, title: group ? '已是一个编组：再点不会重复编组。要合并请把这个组和别的元素一起框选后再编组' : '把选中的元素编成一组：之后点其中任何一个都会选中整组', onClick: () => {
                            const id = newGroupId();
                            const after = edit({ type: 'groupElements', id, ids });
                            if (after.groups.some((g) => g.id === id))
                                onSelect(expandToGroups(after, ids));
                        }, children: "\u7F16\u7EC4" }), _jsx("button", { type: "button", disabled: !group, title: group ? '解散这个组：成员恢复为独立元素' : '当前选中不是完整的一个组（要选全组成员才能解组）', onClick: () => {
                            if (!group)
                                return;
                            edit({ type: 'ungroup', groupId: group.id });
                            onSelect([]);
                        }, children: "\u89E3\u7EC4" }), _jsx("button", { type: "button", title: allLocked ? '解锁所选元素，恢复可拖动' : '锁定所选元素：不可移动 / 缩放 / 旋转 / 删除（仍可点选与拉连线）', onClick: () => edit({ type: 'setLocked', ids }), children: allLocked ? ' 解锁所选' : ' 锁定所选' }), _jsxs("button", { type: "button", className: "fc-danger", onClick: () => {
                            if (unlocked.length > 0)
                                edit({ type: 'deleteElements', ids: unlocked });
                            onSelect([]);
                        }, children: ["\u5220\u9664\u6240\u9009\uFF08", unlocked.length, "\uFF09"] })] }), allLocked && _jsx("p", { className: "fc-note", children: HINT_LOCKED_DELETE }), _jsx("p", { className: "fc-tip", children: "\u65B9\u5411\u952E\u79FB\u52A8 \u00B7 Shift+\u65B9\u5411\u952E\u5FEB\u79FB \u00B7 Del \u5220\u9664 \u00B7 Ctrl+Z \u64A4\u9500" })] }));
}
