import { jsx as _jsx } from "react/jsx-runtime";
import { editorButtons, SidebarButtons, writingButtons } from '../common/sidebar';
import { handleRunners, useCurrentLibraryImages, useLibraryCounts, useLibraryImages, } from '../library';
import { adjustExport } from './page/exportRoad';
import { ExifProvider, useOptionalExifContext } from './exif';
import { ImageModifierContainer, ImageModifierProvider } from './index';
function AdjustPage({ handles, onImagesProcessed, mainSubMode, onSubModeChange, adjustPanel, onAdjustPanelChange }) {
    return (_jsx(ImageModifierContainer, { ref: handles.imageModifier, subMode: mainSubMode, onSubModeChange: onSubModeChange, adjustPanel: adjustPanel, onAdjustPanelChange: onAdjustPanelChange, exifContainerRef: handles.exif, onImagesProcessed: onImagesProcessed }));
}
function ExifButtons(slot) {
    const images = useCurrentLibraryImages();
    const exif = useOptionalExifContext();
    // Counts include the clear-all mark, so an image marked only for clearing counts as edited.
    const counts = exif?.allModifiedCounts ?? {};
    const selectedEdits = exif?.modifiedCount ?? 0;
    const edited = images.filter((i) => (counts[i.id] ?? 0) > 0).length;
    const buttons = writingButtons(slot, slot.handles.exif, { current: '写入当前图片', all: '批量写入图片', running: '写入中', ok: '已写入', okSingle: '已写入 1 张', failed: '写入失败', batchFailed: '写入失败', log: '[ProcessingSidebar] EXIF' }, {
        current: { enabled: selectedEdits > 0, title: selectedEdits > 0 ? '将当前图片的 EXIF 修改写入并另存为新文件' : '当前图片没有任何 EXIF 修改' },
        all: { enabled: edited > 0, title: edited > 0 ? `把所有带 EXIF 修改的图（${edited} 张）一次性写入` : '还没有带 EXIF 修改的图', count: edited },
    });
    return _jsx(SidebarButtons, { buttons: buttons, idle: !slot.run.running });
}
function AdjustButtons({ handles, run }) {
    const hasImages = useCurrentLibraryImages().length > 0;
    return _jsx(SidebarButtons, { buttons: editorButtons(handles.imageModifier, hasImages), idle: !run.running });
}
function AdjustSidebar(slot) {
    return slot.mainSubMode === 'exif' ? _jsx(ExifButtons, { ...slot }) : _jsx(AdjustButtons, { ...slot });
}
/** The adjustment panels relay every image, through the page's processing panel. */
function useAdjustRunners({ handles }) {
    return handleRunners(handles.imageModifier, useLibraryCounts());
}
/** The EXIF editor relays the images with edits (the clear-all mark counts as one). */
function useExifRunners({ handles }) {
    const counts = useOptionalExifContext()?.allModifiedCounts;
    const edited = (list) => list.filter((i) => (counts?.[i.id] ?? 0) > 0).length;
    const origin = edited(useLibraryImages('origin'));
    const relay = edited(useLibraryImages('relay'));
    return handleRunners(handles.exif, { origin, relay });
}
/** The shell mounts the runners anew when the sub-mode changes, so the choice stands for a mount. */
function useModifyRunners(slot) {
    const useRunners = slot.mainSubMode === 'exif' ? useExifRunners : useAdjustRunners;
    return useRunners(slot);
}
export const adjustPage = {
    page: 'main',
    tab: 'modify',
    label: '图片调整',
    icon: 'adjust',
    wrapperClass: 'cards-grid',
    providers: [ExifProvider, ImageModifierProvider],
    Page: AdjustPage,
    handles: [
        { key: 'imageModifier', resetOrder: 1 },
        { key: 'exif', resetOrder: 5 },
    ],
    Sidebar: AdjustSidebar,
    export: adjustExport,
    runners: useModifyRunners,
};
