// The watermark page as the shell shows it.
import type { PageEntry, PageSlotProps, SidebarSlotProps } from '../common/pageEntry';
import { editorButtons, SidebarButtons } from '../common/sidebar';
import { withWatermarkStandIn } from '../common/sidebarStandIn';
import { useCurrentLibraryImages } from '../library';
import { WatermarkContainer, WatermarkProvider } from './ui';

function WatermarkPage({ handles, onImagesProcessed }: PageSlotProps) {
  return <WatermarkContainer ref={handles.watermark} onImagesProcessed={onImagesProcessed} />;
}

function WatermarkSidebar({ handles, run }: SidebarSlotProps) {
  const hasImages = useCurrentLibraryImages().length > 0;
  return <SidebarButtons buttons={editorButtons(withWatermarkStandIn(handles.watermark), hasImages)} idle={!run.running} />;
}

export const watermarkPage: PageEntry = {
  page: 'main',
  tab: 'watermark',
  label: '添加水印',
  icon: 'watermark',
  wrapperClass: 'cards-grid',
  providers: [WatermarkProvider],
  Page: WatermarkPage,
  handles: [{ key: 'watermark', resetOrder: 0 }],
  Sidebar: WatermarkSidebar,
};
