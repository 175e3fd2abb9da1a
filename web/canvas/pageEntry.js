import { jsx as _jsx } from "react/jsx-runtime";
import { SidebarButtons } from '../common/sidebar';
import { FreeCanvasContainer } from './ui/FreeCanvasContainer';
import { FreeCanvasProvider } from './ui/FreeCanvasProvider';
import { useFreeCanvasRunners } from './ui/runners';
function FreeCanvasPage({ handles }) {
    return _jsx(FreeCanvasContainer, { ref: handles.freeCanvas });
}
function FreeCanvasSidebar({ handles, run }) {
    const idle = !run.running;
    const button = { key: 'current', label: '导出画布', title: '导出整块自由画布（合成一张图）', enabled: idle, onClick: () => void handles.freeCanvas.current?.handleExport?.() };
    return _jsx(SidebarButtons, { buttons: [button], idle: idle });
}
export const freeCanvasPage = {
    page: 'freeCanvas',
    label: '自由画布',
    icon: 'canvas',
    wrapperClass: 'freecanvas-page',
    providers: [FreeCanvasProvider],
    Page: FreeCanvasPage,
    handles: [{ key: 'freeCanvas', resetOrder: 4 }],
    Sidebar: FreeCanvasSidebar,
    runners: useFreeCanvasRunners,
};
