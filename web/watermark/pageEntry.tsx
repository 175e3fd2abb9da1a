// The watermark page as the shell shows it.
import type { PageSlotProps, SidebarSlotProps } from '../common/pageEntry';
import { editorButtons, SidebarButtons } from '../common/sidebar';
import { withWatermarkStandIn } from '../common/sidebarStandIn';
import { handleRunners, useCurrentLibraryImages, useLibraryCounts, type LibraryPageEntry, type PageRunners, type RunnerSlot } from '../library';
import { watermarkExport } from './exportRoad';
import { WatermarkContainer, WatermarkProvider } from './ui';

function WatermarkPage({ handles, onImagesProcessed }: PageSlotProps) {
  return <WatermarkContainer ref={handles.watermark} onImagesProcessed={onImagesProcessed} />;
}

function WatermarkSidebar({ handles, run }: SidebarSlotProps) {
  const hasImages = useCurrentLibraryImages().length > 0;
  return <SidebarButtons buttons={editorButtons(withWatermarkStandIn(handles.watermark), hasImages)} idle={!run.running} />;
}

/** The library's relay and stash go through the page's processing panel, over every image. */
function useWatermarkRunners({ handles }: RunnerSlot): PageRunners {
  return handleRunners(handles.watermark, useLibraryCounts());
}

export const watermarkPage: LibraryPageEntry = {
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
