// The host answers a failed command with a text alone. What a caller may act
// on is decided here, once, from the text's fixed parts: the host's own
// prefixes for the checks it makes before touching the disk, and the
// " (os error N)" that ends every system error.
const ENOENT = 2;
const ENOTDIR = 20;
const EISDIR = 21;
/** The errno an OS failure ends with, null for the host's other answers. */
export function osErrorNumber(err) {
    const m = / \(os error (\d+)\)$/.exec(errorText(err));
    return m ? Number(m[1]) : null;
}
export function hostErrorCode(err) {
    const text = errorText(err);
    if (text.startsWith('File not found: '))
        return 'not-found';
    if (text.startsWith('Path is a directory: '))
        return 'is-directory';
    const errno = osErrorNumber(err);
    if (errno === ENOENT || errno === ENOTDIR)
        return 'not-found';
    if (errno === EISDIR)
        return 'is-directory';
    return 'other';
}
function errorText(err) {
    return err instanceof Error ? err.message : String(err);
}
