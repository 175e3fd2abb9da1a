import { PAGES } from './registry';
export const NAV_ITEMS = PAGES.map(({ label, page, tab, icon }) => (tab ? { label, page, tab, icon } : { label, page, icon }));
export function isNavActive(item, page, tab) {
    if (item.page !== page)
        return false;
    return item.tab === undefined || item.tab === tab;
}
