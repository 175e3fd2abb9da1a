// Path and file-name helpers for output files. Paths are Linux paths joined
// with "/": a backslash is an ordinary file-name character there, so it only
// separates components in a Windows-style path ("C:\photos", "\\server\share"),
// which can still arrive in stored settings or typed text.
const WINDOWS_PATH = /^(?:[A-Za-z]:[\\/]|\\\\)/;
export function isWindowsStylePath(path) {
    return WINDOWS_PATH.test(path);
}
function lastSeparator(path) {
    const slash = path.lastIndexOf('/');
    return isWindowsStylePath(path) ? Math.max(slash, path.lastIndexOf('\\')) : slash;
}
/** The path without its last component; the empty text when it has no separator. */
export function parentFolder(path) {
    const at = lastSeparator(path);
    if (at < 0)
        return '';
    if (at === 0)
        return '/';
    return path.slice(0, at);
}
/** The last non-empty component (the path itself when there is none). */
export function pathBaseName(path) {
    const parts = path.split(isWindowsStylePath(path) ? /[\\/]/ : /\//).filter((p) => p !== '');
    return parts.length > 0 ? parts[parts.length - 1] : path;
}
/** folder + name with one separator between: "/" for Linux folders, "\" only for a Windows folder written without "/". */
export function joinPath(folder, name) {
    if (folder === '')
        return name;
    const windows = isWindowsStylePath(folder);
    if (folder.endsWith('/') || (windows && folder.endsWith('\\')))
        return folder + name;
    return folder + (windows && !folder.includes('/') ? '\\' : '/') + name;
}
/** The name without its last extension (a final "." and the characters after it, none of them a dot or separator). */
export function stripExtension(name) {
    return name.replace(/\.[^./\\]+$/, '');
}
export function imageFormatOf(nameOrExtension) {
    if (!nameOrExtension)
        return null;
    const dot = nameOrExtension.lastIndexOf('.');
    const ext = (dot >= 0 ? nameOrExtension.slice(dot + 1) : nameOrExtension).toLowerCase();
    switch (ext) {
        case 'png':
            return 'png';
        case 'jpg':
        case 'jpeg':
            return 'jpg';
        case 'webp':
        case 'bmp':
        case 'gif':
            return ext;
        default:
            return 'other';
    }
}
export function shortenPath(path) {
    return path.length <= 36 ? path : `${path.slice(0, 16)}…${path.slice(-16)}`;
}
/**
 * A typed part of a file name (custom suffix, rename base). Separators,
 * control characters and leading dots are removed, so no typed text can name
 * a file outside the chosen folder or hide it.
 */
export function cleanFileNamePart(text) {
    return text.replace(/[/\\\u0000-\u001f\u007f]/g, '').replace(/^\.+/, '');
}
/** A whole file-name stem from elsewhere (a source or result name): no separators or control characters. */
export function cleanFileStem(text) {
    return text.replace(/[/\\\u0000-\u001f\u007f]/g, '');
}
