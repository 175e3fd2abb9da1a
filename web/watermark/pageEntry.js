import { jsx as _jsx } from "react/jsx-runtime";
import { editorButtons, SidebarButtons } from '../common/sidebar';
import { withWatermarkStandIn } from '../common/sidebarStandIn';
import { handleRunners, useCurrentLibraryImages, useLibraryCounts } from '../library';
import { watermarkExport } from './exportRoad';
import { WatermarkContainer, WatermarkProvider } from './ui';
function WatermarkPage({ handles, onImagesProcessed }) {
    return _jsx(WatermarkContainer, { ref: handles.watermark, onImagesProcessed: onImagesProcessed });
}
function WatermarkSidebar({ handles, run }) {
    const hasImages = useCurrentLibraryImages().length > 0;
    return _jsx(SidebarButtons, { buttons: editorButtons(withWatermarkStandIn(handles.watermark), hasImages), idle: !run.running });
}
/** The library's relay and stash go through the page's processing panel, over every image. */
function useWatermarkRunners({ handles }) {
    return handleRunners(handles.watermark, useLibraryCounts());
}
export const watermarkPage = {
    page: 'main',
    tab: 'watermark',
    label: '添加水印',
    icon: 'watermark',
    wrapperClass: 'cards-grid',
    providers: [WatermarkProvider],
    Page: WatermarkPage,
    handles: [{ key: 'watermark', resetOrder: 0 }],
    Sidebar: WatermarkSidebar,
    export: watermarkExport,
    runners: useWatermarkRunners,
};
