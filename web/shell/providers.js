import { jsx as _jsx } from "react/jsx-runtime";
import { ExportRoadProvider } from '../export';
import { RelayProvider, SharedImageProvider, StashProvider } from '../library';
import { PAGE_EXPORTS, PAGES } from './registry';
/** The export road with the exports the pages registered; it fills their processing panels. */
function ExportRoad({ children }) {
    return _jsx(ExportRoadProvider, { exports: PAGE_EXPORTS, children: children });
}
export const APP_PROVIDERS = [
    // The export road and the shared library services first, then the pages' own, in the table's order.
    ExportRoad,
    SharedImageProvider,
    StashProvider,
    RelayProvider,
    ...PAGES.flatMap((p) => p.providers ?? []),
];
export function AppProviders({ children, providers = APP_PROVIDERS }) {
    return providers.reduceRight((inner, Provider) => _jsx(Provider, { children: inner }), children);
}
