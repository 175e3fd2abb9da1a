// Pages whose navigation buttons and sidebar buttons exist before the pages
// themselves: their areas stay empty, and their stored keys are still
// forgotten by "重置初始化". Each moves into its own folder when it lands.
import type { PageEntry, SidebarSlotProps } from '../common/pageEntry';
import { SidebarButtons } from '../common/sidebar';

function FreeCanvasSidebar({ handles, run }: SidebarSlotProps) {
  const idle = !run.running;
  const button = { key: 'current', label: '导出画布', title: '导出整块自由画布（合成一张图）', enabled: idle, onClick: () => void handles.freeCanvas.current?.handleExport?.() };
  return <SidebarButtons buttons={[button]} idle={idle} />;
}

export const freeCanvasPage: PageEntry = {
  page: 'freeCanvas',
  label: '自由画布',
  icon: 'canvas',
  wrapperClass: 'freecanvas-page',
  handles: [{ key: 'freeCanvas', resetOrder: 4 }],
  Sidebar: FreeCanvasSidebar,
  resetKeys: [['export_settings_freecanvas_extra', 14]],
};

// OCR exports from the sidebar itself; its buttons arrive with the page.
export const ocrPage: PageEntry = {
  page: 'ocr',
  label: 'OCR识别',
  icon: 'ocr',
  wrapperClass: 'ocr-page',
  handles: [{ key: 'ocr', resetOrder: 8 }],
  resetKeys: [['ocr_export_settings', 18]],
};
