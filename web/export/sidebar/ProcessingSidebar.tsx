// The column of export buttons beside every page but the about page: the
// status badge, the buttons of the page on show (from its entry in the page
// table) and the batch reports. The watermark and adjustment pages report
// through the shell's counts; the other pages answer their own results,
// which the sidebar turns into a note.
import type { ComponentType } from 'react';
import type { MainSubMode, PageHandles, SidebarSlotProps } from '../../common/pageEntry';
import type { BatchStats } from '../../common/pageTypes';
import { type SidebarPageHandle } from '../../common/sidebar';
import { ProcessingReports } from '../ProcessingReports';
import { badgeOf, type SidebarPage } from './sidebarModel';
import { useSidebarRun } from './useSidebarRun';
import './sidebar.css';

export type { SidebarPageHandle };

export interface ProcessingSidebarProps {
  currentPage: SidebarPage;
  mainSubMode: MainSubMode;
  stats: BatchStats;
  handles: PageHandles;
  /** The buttons of the page on show; none leaves the column empty. */
  Buttons?: ComponentType<SidebarSlotProps>;
}

export function ProcessingSidebar({ currentPage, mainSubMode, stats, handles, Buttons }: ProcessingSidebarProps) {
  const { run, start } = useSidebarRun();
  if (currentPage === 'about') return null;
  const badge = badgeOf(stats, run);
  return (
    <aside className="processing-sidebar" aria-label="处理">
      <div className="processing-sidebar-head">
        <span className="processing-sidebar-title">处理</span>
        {badge ? (
          <span className={`processing-badge processing-badge--${badge.look}`} role="status">
            {badge.spinner ? <span className="processing-spinner" aria-hidden="true" /> : null}
            {badge.check ? <span aria-hidden="true">✓ </span> : null}
            {badge.text}
          </span>
        ) : null}
      </div>
      {Buttons ? (
        <Buttons handles={handles} stats={stats} run={run} start={(...args) => void start(...args)} mainSubMode={mainSubMode} />
      ) : (
        <div className="processing-sidebar-buttons" />
      )}
      <ProcessingReports />
    </aside>
  );
}
