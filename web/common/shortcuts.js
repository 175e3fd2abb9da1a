const TEXT_ENTRY_TAGS = new Set(['INPUT', 'TEXTAREA', 'SELECT']);
/**
 * Decides whether a key press is the page's own copy or paste of a selected
 * object. Anything that belongs to text editing or to a text selection stays
 * with the web view, so Ctrl+C on a highlighted label still copies the label.
 */
export function classifyCopyPasteShortcut(info) {
    if (info.targetIsContentEditable)
        return null;
    if (TEXT_ENTRY_TAGS.has((info.targetTagName ?? '').toUpperCase()))
        return null;
    if (!info.ctrlKey && !info.metaKey)
        return null;
    if (info.shiftKey || info.altKey)
        return null;
    const key = (info.key ?? '').toLowerCase();
    if (key !== 'c' && key !== 'v')
        return null;
    if ((info.selectedText ?? '').trim() !== '')
        return null;
    return key === 'c' ? 'copy' : 'paste';
}
/** Reads the fields above from a live key event. */
export function shortcutInfoFromEvent(e) {
    const target = e.target instanceof HTMLElement ? e.target : null;
    let selectedText = '';
    try {
        selectedText = window.getSelection()?.toString() ?? '';
    }
    catch {
        selectedText = '';
    }
    return {
        key: e.key,
        ctrlKey: e.ctrlKey,
        metaKey: e.metaKey,
        shiftKey: e.shiftKey,
        altKey: e.altKey,
        targetTagName: target?.tagName ?? null,
        targetIsContentEditable: target?.isContentEditable ?? false,
        selectedText,
    };
}
