// Page model of the root: which pages exist and what the navigation bar
// offers, both read from the page table.
import type { MainTab, NavIcon, PageKey } from '../common/pageEntry';
import { PAGES } from './registry';

export type { AdjustPanel, MainSubMode, MainTab, NavIcon, PageKey } from '../common/pageEntry';

export interface NavItem {
  label: string;
  page: Exclude<PageKey, 'about'>;
  tab?: MainTab;
  icon: NavIcon;
}

export const NAV_ITEMS: readonly NavItem[] = PAGES.map(({ label, page, tab, icon }) => (tab ? { label, page, tab, icon } : { label, page, icon }));

export function isNavActive(item: NavItem, page: PageKey, tab: MainTab): boolean {
  if (item.page !== page) return false;
  return item.tab === undefined || item.tab === tab;
}
