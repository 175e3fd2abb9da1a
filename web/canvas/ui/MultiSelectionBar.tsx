// The panel for several selected elements: grouping, locking and deleting them together.
import { commonGroup, isLocked, type CanvasOp, type FreeCanvasDoc } from '../model';
import { expandToGroups } from '../tools/selection';
import { GroupTag } from './controls';
import { HINT_LOCKED_DELETE } from '../tools/state';

export interface MultiSelectionBarProps {
  doc: FreeCanvasDoc;
  ids: readonly string[];
  /** Applies an edit and gives back the board after it. */
  edit: (op: CanvasOp) => FreeCanvasDoc;
  newGroupId: () => string;
  onSelect: (ids: string[]) => void;
}

export function MultiSelectionBar({ doc, ids, edit, newGroupId, onSelect }: MultiSelectionBarProps) {
  const unlocked = ids.filter((id) => !isLocked(doc, id));
  const allLocked = unlocked.length === 0;
  const groupId = commonGroup(doc, ids);
  const group = groupId ? doc.groups.find((g) => g.id === groupId) : undefined;
  return (
    <div className="fc-multibar" onPointerDown={(e) => e.stopPropagation()}>
      <header className="fc-panel-title">
        <span>已选 {ids.length} 个元素</span>
        {group && <GroupTag name={group.name} title="这些元素已编成一组：可整体移动 / 锁定 / 删除" />}
      </header>
      <div className="fc-buttons">
        <button
          type="button"
          disabled={!!group}
          title={group ? '已是一个编组：再点不会重复编组。要合并请把这个组和别的元素一起框选后再编组' : '把选中的元素编成一组：之后点其中任何一个都会选中整组'}
          onClick={() => {
            const id = newGroupId();
            const after = edit({ type: 'groupElements', id, ids });
            if (after.groups.some((g) => g.id === id)) onSelect(expandToGroups(after, ids));
          }}
        >
          编组
        </button>
        <button
          type="button"
          disabled={!group}
          title={group ? '解散这个组：成员恢复为独立元素' : '当前选中不是完整的一个组（要选全组成员才能解组）'}
          onClick={() => {
            if (!group) return;
            edit({ type: 'ungroup', groupId: group.id });
            onSelect([]);
          }}
        >
          解组
        </button>
        <button
          type="button"
          title={allLocked ? '解锁所选元素，恢复可拖动' : '锁定所选元素：不可移动 / 缩放 / 旋转 / 删除（仍可点选与拉连线）'}
          onClick={() => edit({ type: 'setLocked', ids })}
        >
          {allLocked ? ' 解锁所选' : ' 锁定所选'}
        </button>
        <button
          type="button"
          className="fc-danger"
          onClick={() => {
            if (unlocked.length > 0) edit({ type: 'deleteElements', ids: unlocked });
            onSelect([]);
          }}
        >
          删除所选（{unlocked.length}）
        </button>
      </div>
      {allLocked && <p className="fc-note">{HINT_LOCKED_DELETE}</p>}
      <p className="fc-tip">方向键移动 · Shift+方向键快移 · Del 删除 · Ctrl+Z 撤销</p>
    </div>
  );
}
