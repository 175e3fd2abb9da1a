import { editKeyCount } from './editModel';
export function initialExifState(selected) {
    return {
        allEdits: {},
        allRemoveAll: {},
        read: { fields: {}, bytes: null, isJpeg: false, loading: false },
        keepIcc: true,
        keepOrientation: true,
        keepXmp: false,
        selected,
        previous: null,
    };
}
const withEdits = (s, id, edits) => ({ ...s, allEdits: { ...s.allEdits, [id]: edits } });
const withRemoveAll = (s, id, value) => ({ ...s, allRemoveAll: { ...s.allRemoveAll, [id]: value } });
export function exifReducer(s, a) {
    switch (a.type) {
        case 'select':
            return a.id === s.selected ? s : { ...s, previous: s.selected, selected: a.id };
        case 'setField': {
            const next = { ...(s.allEdits[a.id] ?? {}) };
            if (a.value === undefined)
                delete next[a.key];
            else
                next[a.key] = a.value;
            return withEdits(s, a.id, next);
        }
        case 'setFields':
            return withEdits(s, a.id, { ...(s.allEdits[a.id] ?? {}), ...a.edits });
        case 'replace':
            return withRemoveAll(withEdits(s, a.id, { ...a.edits }), a.id, false);
        case 'replaceMany':
            return { ...s, allEdits: { ...s.allEdits, ...Object.fromEntries(a.ids.map((id) => [id, { ...a.edits }])) } };
        case 'setRemoveAll':
            return withRemoveAll(s, a.id, a.value);
        case 'copy': {
            const source = s.allEdits[a.from] ?? {};
            if (a.from === a.to || editKeyCount(source) === 0)
                return s;
            const copied = withEdits(s, a.to, { ...(s.allEdits[a.to] ?? {}), ...source });
            // A clear-all mark comes along; the target's own mark is never taken away.
            return s.allRemoveAll[a.from] ? withRemoveAll(copied, a.to, true) : copied;
        }
        case 'keep':
            return s[a.flag] === a.value ? s : { ...s, [a.flag]: a.value };
        case 'readStart':
            return { ...s, read: { ...s.read, loading: true } };
        case 'readDone':
            return { ...s, read: { ...s.read, fields: a.fields, bytes: a.bytes, isJpeg: a.isJpeg } };
        case 'readEmpty':
            return { ...s, read: { ...s.read, fields: {}, bytes: null } };
        case 'readEnd':
            return s.read.loading ? { ...s, read: { ...s.read, loading: false } } : s;
        case 'reset':
            return { ...s, allEdits: {}, allRemoveAll: {}, read: { ...s.read, fields: {}, bytes: null, loading: false } };
    }
}
/** What "从上个获取" would copy into the image selected now: from which image, how many fields. */
export function copyFromPrevResult({ previous, allEdits }, selected) {
    if (!previous || !selected || previous === selected)
        return { sourceImageId: null, copiedFields: 0 };
    return { sourceImageId: previous, copiedFields: editKeyCount(allEdits[previous]) };
}
/** The previous image has edits to copy. */
export function previousHasEdits({ previous, allEdits }) {
    return !!previous && editKeyCount(allEdits[previous]) > 0;
}
