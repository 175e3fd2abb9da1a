// Every page's state provider, outermost first. They sit above the page
// switch, so a page's images and settings survive while another page shows.
// A page brings its own in its entry of the page table.
import type { ReactNode } from 'react';
import type { ProviderComponent } from '../common/pageEntry';
import { RelayProvider, SharedImageProvider, StashProvider } from '../library';
import { PAGES } from './registry';

export type { ProviderComponent };

export const APP_PROVIDERS: readonly ProviderComponent[] = [
  // Shared library services first, then the pages' own, in the table's order.
  SharedImageProvider,
  StashProvider,
  RelayProvider,
  ...PAGES.flatMap((p) => p.providers ?? []),
];

export function AppProviders({ children, providers = APP_PROVIDERS }: { children: ReactNode; providers?: readonly ProviderComponent[] }) {
  return providers.reduceRight<ReactNode>((inner, Provider) => <Provider>{inner}</Provider>, children);
}
