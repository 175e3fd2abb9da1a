// The free canvas as the shell shows it: its provider, its area, its handle
// and its sidebar button.
import type { PageSlotProps, SidebarSlotProps } from '../common/pageEntry';
import type { LibraryPageEntry } from '../library';
import { SidebarButtons } from '../common/sidebar';
import { FreeCanvasContainer } from './ui/FreeCanvasContainer';
import { FreeCanvasProvider } from './ui/FreeCanvasProvider';
import { useFreeCanvasRunners } from './ui/runners';

function FreeCanvasPage({ handles }: PageSlotProps) {
  return <FreeCanvasContainer ref={handles.freeCanvas} />;
}

function FreeCanvasSidebar({ handles, run }: SidebarSlotProps) {
  const idle = !run.running;
  const button = { key: 'current', label: '导出画布', title: '导出整块自由画布（合成一张图）', enabled: idle, onClick: () => void handles.freeCanvas.current?.handleExport?.() };
  return <SidebarButtons buttons={[button]} idle={idle} />;
}

export const freeCanvasPage: LibraryPageEntry = {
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
