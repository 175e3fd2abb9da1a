// Pages whose navigation buttons and sidebar buttons exist before the pages
// themselves: their areas stay empty, and their stored keys are still
// forgotten by "重置初始化". Each moves into its own folder when it lands.
import type { PageEntry, SidebarSlotProps } from '../common/pageEntry';
import { SidebarButtons, singleNote, type SidebarButton } from '../common/sidebar';
import { useCurrentLibraryImages } from '../library';

function FreeCanvasSidebar({ handles, run }: SidebarSlotProps) {
  const idle = !run.running;
  const button = { key: 'current', label: '导出画布', title: '导出整块自由画布（合成一张图）', enabled: idle, onClick: () => void handles.freeCanvas.current?.handleExport?.() };
  return <SidebarButtons buttons={[button]} idle={idle} />;
}

function AiRemoveSidebar({ handles, run, start, stats }: SidebarSlotProps) {
  const hasImages = useCurrentLibraryImages().length > 0;
  const idle = !run.running;
  const ref = handles.aiRemove;
  const buttons: SidebarButton[] = [
    {
      key: 'current',
      label: '消除并导出图片',
      title: '消除并导出图片',
      enabled: idle && hasImages,
      onClick: () => start('current', 1, async () => singleNote(await ref.current?.exportCurrentImage?.()), { log: '[ProcessingSidebar] AI 消除导出失败:', text: '导出失败' }),
    },
    {
      key: 'all',
      label: stats.processing > 0 && stats.total > 1 ? `消除中 ${Math.min(stats.completed + 1, stats.total)}/${stats.total}` : '同位置批量处理',
      title: '用当前蒙版对图库里所有图做同位置 AI 消除',
      enabled: idle && hasImages,
      onClick: () => void ref.current?.startBatchProcessing?.(),
    },
  ];
  return <SidebarButtons buttons={buttons} idle={idle} />;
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

export const aiRemovePage: PageEntry = {
  page: 'aiRemove',
  label: 'AI 消除',
  icon: 'erase',
  wrapperClass: 'airemove-page',
  handles: [{ key: 'aiRemove', resetOrder: 7 }],
  Sidebar: AiRemoveSidebar,
};

// Background removal and OCR export from the sidebar itself; their buttons arrive with those pages.
export const removeBgPage: PageEntry = {
  page: 'removeBg',
  label: '智能抠图',
  icon: 'cutout',
  wrapperClass: 'airemove-page',
  handles: [],
};

export const ocrPage: PageEntry = {
  page: 'ocr',
  label: 'OCR识别',
  icon: 'ocr',
  wrapperClass: 'ocr-page',
  handles: [{ key: 'ocr', resetOrder: 8 }],
  resetKeys: [['ocr_export_settings', 18]],
};
