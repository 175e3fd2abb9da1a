// Only the page on show is mounted; its provider (above the switch) keeps
// its state while it is away. A page that is not built yet leaves its area
// empty rather than pretending to work.
import type { PageSlotProps } from '../common/pageEntry';
import { AboutPage, type AboutPageProps } from './dialogs';
import type { MainTab, PageKey } from './pages';
import { entryOf } from './registry';

export interface PageAreaProps extends PageSlotProps {
  page: PageKey;
  tab: MainTab;
  about: AboutPageProps;
}

export function PageArea({ page, tab, about, ...slot }: PageAreaProps) {
  if (page === 'about') return <AboutPage {...about} />;
  const entry = entryOf(page, tab);
  if (!entry) return null;
  const { Page } = entry;
  return <div className={entry.wrapperClass}>{Page ? <Page {...slot} /> : null}</div>;
}
