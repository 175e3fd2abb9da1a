// Pages whose navigation buttons and sidebar buttons exist before the pages
// themselves: their areas stay empty, and their stored keys are still
// forgotten by "重置初始化". Each moves into its own folder when it lands.
import type { PageEntry, SidebarSlotProps } from '../common/pageEntry';
import { SidebarButtons, writingButtons } from '../common/sidebar';
import { useCurrentLibraryImages } from '../library';

function FreeCanvasSidebar({ handles, run }: SidebarSlotProps) {
  const idle = !run.running;
  const button = { key: 'current', label: '导出画布', title: '导出整块自由画布（合成一张图）', enabled: idle, onClick: () => void handles.freeCanvas.current?.handleExport?.() };
  return <SidebarButtons buttons={[button]} idle={idle} />;
}

function UpscaleSidebar(slot: SidebarSlotProps) {
  const images = useCurrentLibraryImages();
  const hasImages = images.length > 0;
  const buttons = writingButtons(
    slot,
    slot.handles.upscale,
    { current: '放大并导出图片', all: '批量放大并导出', running: '放大中', ok: '已放大', okSingle: '已导出 1 张', failed: '导出失败', batchFailed: '批量失败', log: '[ProcessingSidebar] 放大' },
    { current: { enabled: hasImages, title: '放大并导出图片' }, all: { enabled: hasImages, title: '批量放大并导出', count: images.length } },
  );
  return <SidebarButtons buttons={buttons} idle={!slot.run.running} />;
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

export const upscalePage: PageEntry = {
  page: 'upscale',
  label: '无损放大',
  icon: 'upscale',
  wrapperClass: 'upscale-page',
  handles: [{ key: 'upscale', resetOrder: 6 }],
  Sidebar: UpscaleSidebar,
};

export const ocrPage: PageEntry = {
  page: 'ocr',
  label: 'OCR识别',
  icon: 'ocr',
  wrapperClass: 'ocr-page',
  handles: [{ key: 'ocr', resetOrder: 8 }],
  resetKeys: [['ocr_export_settings', 18]],
};
