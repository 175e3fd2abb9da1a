import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { usePageRunnerRegistration } from '../library';
import { AboutPage } from './dialogs';
import { entryOf } from './registry';
function PageRunners({ useRunners, slot }) {
    usePageRunnerRegistration(useRunners(slot));
    return null;
}
export function PageArea({ page, tab, about, ...slot }) {
    if (page === 'about')
        return _jsx(AboutPage, { ...about });
    const entry = entryOf(page, tab);
    if (!entry)
        return null;
    const { Page, runners } = entry;
    // The main page's sub-mode is part of what shows: the adjustment panels and
    // the EXIF editor each offer runners of their own, and a new mount is what
    // tells the library the runners are another page's.
    const shown = `${page}/${tab}/${slot.mainSubMode}`;
    return (_jsxs("div", { className: entry.wrapperClass, children: [Page ? _jsx(Page, { ...slot }) : null, runners ? _jsx(PageRunners, { useRunners: runners, slot: slot }, shown) : null] }));
}
