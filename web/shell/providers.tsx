// Every page's state provider, outermost first. They sit above the page
// switch, so a page's images and settings survive while another page shows.
// A page brings its own in its entry of the page table.
import type { ReactNode } from 'react';
import type { ProviderComponent } from '../common/pageEntry';
import { ExportRoadProvider } from '../export';
import { RelayProvider, SharedImageProvider, StashProvider } from '../library';
import { PAGE_EXPORTS, PAGES } from './registry';

export type { ProviderComponent };

/** The export road with the exports the pages registered; it fills their processing panels. */
function ExportRoad({ children }: { children: ReactNode }) {
  return <ExportRoadProvider exports={PAGE_EXPORTS}>{children}</ExportRoadProvider>;
}

export const APP_PROVIDERS: readonly ProviderComponent[] = [
  // The export road and the shared library services first, then the pages' own, in the table's order.
  ExportRoad,
  SharedImageProvider,
  StashProvider,
  RelayProvider,
  ...PAGES.flatMap((p) => p.providers ?? []),
];

export function AppProviders({ children, providers = APP_PROVIDERS }: { children: ReactNode; providers?: readonly ProviderComponent[] }) {
  return providers.reduceRight<ReactNode>((inner, Provider) => <Provider>{inner}</Provider>, children);
}
