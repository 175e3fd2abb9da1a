// What a page tells the shell about itself. Every page is one entry of the
// shell's page table: its place in the navigation bar, its provider, what
// it draws, the handles the shell and the sidebar drive it through, its
// sidebar buttons and the stored keys "重置初始化" forgets. The shell, the
// page area, the handles and the sidebar are all derived from that table,
// so a new page is its folder plus one entry.
import type { ComponentType, ReactNode, RefObject } from 'react';
import type { BatchStats, PageHandleMap } from './pageTypes';
import type { RunScope, SidebarAction, SidebarRunState } from './sidebar';

export type PageKey = 'main' | 'collage' | 'annotation' | 'freeCanvas' | 'upscale' | 'aiRemove' | 'removeBg' | 'ocr' | 'about';
export type MainTab = 'watermark' | 'modify';
export type MainSubMode = 'adjust' | 'exif';
export type AdjustPanel = 'rotate' | 'size' | 'filter';

export type NavIcon = 'watermark' | 'adjust' | 'collage' | 'annotation' | 'canvas' | 'upscale' | 'erase' | 'cutout' | 'ocr';

export type ProviderComponent = ComponentType<{ children: ReactNode }>;

/** One reference per page handle, each typed with that page's own handle. */
export type PageHandles = { [K in keyof PageHandleMap]: RefObject<PageHandleMap[K] | null> };

/** What the shell hands the page it shows. */
export interface PageSlotProps {
  handles: PageHandles;
  onImagesProcessed: (stats: BatchStats) => void;
  /** The adjustment page's sub-mode and panel live in the shell: the library strip and the sidebar follow them. */
  mainSubMode: MainSubMode;
  onSubModeChange: (mode: MainSubMode) => void;
  adjustPanel: AdjustPanel;
  onAdjustPanelChange: (panel: AdjustPanel) => void;
}

/** What the sidebar hands the buttons of the page on show. */
export interface SidebarSlotProps {
  handles: PageHandles;
  /** The counters the pages report through the shell. */
  stats: BatchStats;
  /** The sidebar's own action (one at a time) and its progress. */
  run: SidebarRunState;
  start: (scope: RunScope, total: number, action: SidebarAction, failure: { log: string; text: string }) => void;
  mainSubMode: MainSubMode;
}

export interface PageEntry {
  /** The page (and the tab of the main page) its navigation button shows. */
  page: Exclude<PageKey, 'about'>;
  tab?: MainTab;
  label: string;
  icon: NavIcon;
  /** Class of the element the page is drawn in. */
  wrapperClass: string;
  /** State providers, mounted above the page switch so the page's state survives while another shows. */
  providers?: readonly ProviderComponent[];
  /** Draws the page; a page not built yet leaves its area empty rather than pretending to work. */
  Page?: ComponentType<PageSlotProps>;
  /** The handles this page fills, with their place in the order the reset visits pages. */
  handles: readonly { key: keyof PageHandleMap; resetOrder: number }[];
  /** The page's buttons in the processing sidebar (none: the column stays empty). */
  Sidebar?: ComponentType<SidebarSlotProps>;
  /**
   * Stored keys "重置初始化" removes, with their place in the removal order,
   * for a page whose records are not defined with `defineRecord` yet (a
   * value an earlier version stored must still go).
   */
  resetKeys?: readonly (readonly [string, number])[];
}
