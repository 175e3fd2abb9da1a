// Only the page on show is mounted; its provider (above the switch) keeps
// its state while it is away. A page that is not built yet leaves its area
// empty rather than pretending to work. The page's relay and stash runners,
// declared in its entry, are mounted beside it.
import type { PageSlotProps } from '../common/pageEntry';
import { usePageRunnerRegistration, type RunnerSlot, type UsePageRunners } from '../library';
import { AboutPage, type AboutPageProps } from './dialogs';
import type { MainTab, PageKey } from './pages';
import { entryOf } from './registry';

export interface PageAreaProps extends PageSlotProps {
  page: PageKey;
  tab: MainTab;
  about: AboutPageProps;
}

function PageRunners({ useRunners, slot }: { useRunners: UsePageRunners; slot: RunnerSlot }) {
  usePageRunnerRegistration(useRunners(slot));
  return null;
}

export function PageArea({ page, tab, about, ...slot }: PageAreaProps) {
  if (page === 'about') return <AboutPage {...about} />;
  const entry = entryOf(page, tab);
  if (!entry) return null;
  const { Page, runners } = entry;
  // The main page's sub-mode is part of what shows: the adjustment panels and
  // the EXIF editor each offer runners of their own, and a new mount is what
  // tells the library the runners are another page's.
  const shown = `${page}/${tab}/${slot.mainSubMode}`;
  return (
    <div className={entry.wrapperClass}>
      {Page ? <Page {...slot} /> : null}
      {runners ? <PageRunners key={shown} useRunners={runners} slot={slot} /> : null}
    </div>
  );
}
