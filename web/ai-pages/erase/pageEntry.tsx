// The AI erase page as the shell shows it: its provider, its area, its
// handle and its sidebar buttons.
import type { PageEntry, PageSlotProps, SidebarSlotProps } from '../../common/pageEntry';
import { singleNote, SidebarButtons, type SidebarButton } from '../../common/sidebar';
import { useCurrentLibraryImages } from '../../library';
import { eraseSidebarButtons } from './sidebar';
import { AiRemovePage } from './ui/AiRemovePage';
import { AiRemoveProvider, useAiRemoveContext } from './ui/AiRemoveProvider';

function AiRemoveArea({ handles, onImagesProcessed }: PageSlotProps) {
  return <AiRemovePage ref={handles.aiRemove} onImagesProcessed={onImagesProcessed} />;
}

function AiRemoveSidebar({ handles, run, start, stats }: SidebarSlotProps) {
  const images = useCurrentLibraryImages();
  const { resultCanvas, hasMask, processing } = useAiRemoveContext();
  const rules = eraseSidebarButtons({ hasResult: !!resultCanvas, hasMask, busy: processing, running: run.running, imageCount: images.length, stats });
  const ref = handles.aiRemove;
  const buttons: SidebarButton[] = [
    {
      key: 'current',
      ...rules.current,
      onClick: () => start('current', 1, async () => singleNote(await ref.current?.exportCurrentImage?.()), { log: '[ProcessingSidebar] AI 消除导出失败:', text: '导出失败' }),
    },
    { key: 'all', ...rules.all, onClick: () => void ref.current?.startBatchProcessing?.() },
  ];
  return <SidebarButtons buttons={buttons} idle={!run.running} />;
}

export const aiRemovePage: PageEntry = {
  page: 'aiRemove',
  label: 'AI 消除',
  icon: 'erase',
  wrapperClass: 'airemove-page',
  providers: [AiRemoveProvider],
  Page: AiRemoveArea,
  handles: [{ key: 'aiRemove', resetOrder: 7 }],
  Sidebar: AiRemoveSidebar,
};
