// The watermark page as the shell shows it.
import type { PageSlotProps, SidebarSlotProps } from '../common/pageEntry';
import { editorButtons, SidebarButtons } from '../common/sidebar';
import { withWatermarkStandIn } from '../common/sidebarStandIn';
import { useCurrentLibraryImages, type ExportingPageEntry } from '../library';
import { watermarkExport } from './exportRoad';
import { WatermarkContainer, WatermarkProvider } from './ui';

function WatermarkPage({ handles, onImagesProcessed }: PageSlotProps) {
  return <WatermarkContainer ref={handles.watermark} onImagesProcessed={onImagesProcessed} />;
}

function WatermarkSidebar({ handles, run }: SidebarSlotProps) {
  const hasImages = useCurrentLibraryImages().length > 0;
  return <SidebarButtons buttons={editorButtons(withWatermarkStandIn(handles.watermark), hasImages)} idle={!run.running} />;
}

export const watermarkPage: ExportingPageEntry = {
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
};
