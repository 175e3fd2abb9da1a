import { jsx as _jsx } from "react/jsx-runtime";
import { SidebarButtons, writingButtons } from '../../common/sidebar';
import { handleRunners, useCurrentLibraryImages, useLibraryCounts } from '../../library';
import { UpscalePage } from './ui/UpscalePage';
import { UpscaleProvider, useUpscaleContext } from './ui/UpscaleProvider';
function UpscaleArea({ handles, onImagesProcessed }) {
    return _jsx(UpscalePage, { ref: handles.upscale, onImagesProcessed: onImagesProcessed });
}
const NAMES = {
    current: '放大并导出图片',
    all: '批量放大并导出',
    running: '放大中',
    ok: '已放大',
    okSingle: '已导出 1 张',
    failed: '导出失败',
    batchFailed: '批量失败',
    log: '[ProcessingSidebar] 放大',
};
function UpscaleSidebar(slot) {
    const images = useCurrentLibraryImages();
    const { previewCached } = useUpscaleContext();
    const has = images.length > 0;
    const currentTitle = !has ? '图片库里还没有图片' : previewCached ? '当前图已放大过：直接保存结果，不用重新放大' : '尚未放大：将先放大当前图片，再按导出设置保存';
    const buttons = writingButtons(slot, slot.handles.upscale, { ...NAMES, current: previewCached ? '导出当前放大图片' : NAMES.current }, {
        current: { enabled: has, title: currentTitle },
        all: { enabled: has, title: has ? `把图片库里所有图（${images.length} 张）一次性放大并导出` : '图片库里没有可放大的图', count: images.length },
    });
    return _jsx(SidebarButtons, { buttons: buttons, idle: !slot.run.running });
}
/** Relay and stash run by the page; in AI mode without the model on disk the relay counts nothing. */
function useUpscaleRunners({ handles }) {
    const { relayBlocked } = useUpscaleContext();
    const counts = useLibraryCounts();
    return handleRunners(handles.upscale, relayBlocked ? { origin: 0, relay: 0 } : counts);
}
export const upscalePage = {
    page: 'upscale',
    label: '无损放大',
    icon: 'upscale',
    wrapperClass: 'upscale-page',
    providers: [UpscaleProvider],
    Page: UpscaleArea,
    handles: [{ key: 'upscale', resetOrder: 6 }],
    Sidebar: UpscaleSidebar,
    runners: useUpscaleRunners,
};
