// Only the page on show is mounted; its provider (above the switch) keeps
// its state while it is away. A page that is not built yet leaves its area
// empty rather than pretending to work.
import type { BatchStats } from '../common';
import { ImageModifierContainer } from '../adjust';
import { AnnotationContainer } from '../annotation';
import { CollageContainer } from '../collage';
import { WatermarkContainer } from '../watermark/ui';
import { AboutPage, type AboutPageProps } from './dialogs';
import type { PageHandles } from './pageHandles';
import { PAGE_WRAPPER_CLASS, type AdjustPanel, type MainSubMode, type MainTab, type PageKey } from './pages';

export interface PageAreaProps {
  page: PageKey;
  tab: MainTab;
  mainSubMode: MainSubMode;
  onSubModeChange: (mode: MainSubMode) => void;
  adjustPanel: AdjustPanel;
  onAdjustPanelChange: (panel: AdjustPanel) => void;
  handles: PageHandles;
  onImagesProcessed: (stats: BatchStats) => void;
  about: AboutPageProps;
}

export function PageArea({ page, tab, mainSubMode, onSubModeChange, adjustPanel, onAdjustPanelChange, handles, onImagesProcessed, about }: PageAreaProps) {
  if (page === 'about') return <AboutPage {...about} />;
  if (page === 'main' && tab === 'watermark') {
    return (
      <div className={PAGE_WRAPPER_CLASS[page]}>
        <WatermarkContainer ref={handles.watermark} onImagesProcessed={onImagesProcessed} />
      </div>
    );
  }
  if (page === 'main' && tab === 'modify') {
    return (
      <div className={PAGE_WRAPPER_CLASS.main}>
        <ImageModifierContainer
          ref={handles.imageModifier}
          subMode={mainSubMode}
          onSubModeChange={onSubModeChange}
          adjustPanel={adjustPanel}
          onAdjustPanelChange={onAdjustPanelChange}
          exifContainerRef={handles.exif}
          onImagesProcessed={onImagesProcessed}
        />
      </div>
    );
  }
  if (page === 'collage')
    return (
      <div className={PAGE_WRAPPER_CLASS[page]}>
        <CollageContainer ref={handles.collage} />
      </div>
    );
  if (page === 'annotation')
    return (
      <div className={PAGE_WRAPPER_CLASS[page]}>
        <AnnotationContainer ref={handles.annotation} onImagesProcessed={onImagesProcessed} />
      </div>
    );
  return <div className={PAGE_WRAPPER_CLASS[page]} />;
}
