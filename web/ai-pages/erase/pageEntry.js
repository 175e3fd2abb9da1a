import { jsx as _jsx } from "react/jsx-runtime";
import { singleNote, SidebarButtons } from '../../common/sidebar';
import { handleRunners, useCurrentLibraryImages, useLibraryCounts } from '../../library';
import { relayCounts } from './model';
import { eraseSidebarButtons } from './sidebar';
import { AiRemovePage } from './ui/AiRemovePage';
import { AiRemoveProvider, useAiRemoveContext } from './ui/AiRemoveProvider';
function AiRemoveArea({ handles, onImagesProcessed }) {
    return _jsx(AiRemovePage, { ref: handles.aiRemove, onImagesProcessed: onImagesProcessed });
}
function AiRemoveSidebar({ handles, run, start, stats }) {
    const images = useCurrentLibraryImages();
    const { resultCanvas, hasMask, processing } = useAiRemoveContext();
    const rules = eraseSidebarButtons({ hasResult: !!resultCanvas, hasMask, busy: processing, running: run.running, imageCount: images.length, stats });
    const ref = handles.aiRemove;
    const buttons = [
        {
            key: 'current',
            ...rules.current,
            onClick: () => start('current', 1, async () => singleNote(await ref.current?.exportCurrentImage?.()), { log: '[ProcessingSidebar] AI 消除导出失败:', text: '导出失败' }),
        },
        { key: 'all', ...rules.all, onClick: () => void ref.current?.startBatchProcessing?.() },
    ];
    return _jsx(SidebarButtons, { buttons: buttons, idle: !run.running });
}
const NO_STASH_HINT = '请先消除出结果（或标记要去掉的区域），再点接力';
/** Relay and stash run by the page, offered as far as the page reports it can run them. */
function useAiRemoveRunners({ handles }) {
    const { runnerReady } = useAiRemoveContext();
    const { origin, relay } = useLibraryCounts();
    const runners = handleRunners(handles.aiRemove, relayCounts(runnerReady.relay, origin, relay));
    return { relay: runners.relay, stash: runnerReady.stash ? runners.stash : { run: null, hint: NO_STASH_HINT } };
}
export const aiRemovePage = {
    page: 'aiRemove',
    label: 'AI 消除',
    icon: 'erase',
    wrapperClass: 'airemove-page',
    providers: [AiRemoveProvider],
    Page: AiRemoveArea,
    handles: [{ key: 'aiRemove', resetOrder: 7 }],
    Sidebar: AiRemoveSidebar,
    runners: useAiRemoveRunners,
};
