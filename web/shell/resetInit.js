import { RESET_EVENT, resetKeys } from '../common/storage';
// The library's model and every page register their records on load; the
// page table adds the keys of pages not built yet.
import '../library/model';
import './registry';
export { RESET_EVENT };
export const RESET_CONFIRM_TEXT = '重置初始化将清空所有功能页面的设置参数，并删除已保存的水印模板、滤镜预设、拼图模板等自定义配置，此操作不可恢复，是否继续？';
/** Returns whether the reset ran (false when the user said no). */
export async function resetToInitialState(deps) {
    const ok = await deps.confirm(RESET_CONFIRM_TEXT, { title: '重置初始化', kind: 'warning' });
    if (!ok)
        return false;
    // Each key on its own: one key that cannot be removed must not keep the
    // ones after it alive.
    for (const key of resetKeys()) {
        try {
            deps.storage?.removeItem(key);
        }
        catch (err) {
            console.warn('[reset] could not remove', key, err);
        }
    }
    (deps.target ?? window).dispatchEvent(new CustomEvent(RESET_EVENT));
    for (const ref of deps.handles) {
        ref.current?.reset();
    }
    deps.clearStats();
    return true;
}
