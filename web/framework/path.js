// Paths are Linux paths: the host answers with "/"-separated paths and the
// pure helpers below never produce a backslash.
import { invoke } from './bridge';
export const resolveDirectory = (directory) => invoke('plugin:path|resolve_directory', { directory });
export const appDataDir = () => resolveDirectory('AppData');
export const desktopDir = () => resolveDirectory('Desktop');
export const homeDir = () => resolveDirectory('Home');
export const tempDir = () => resolveDirectory('Temp');
/** POSIX join: the non-empty parts joined with "/", then normalised (".." resolved). */
export const join = (...paths) => invoke('plugin:path|join', { paths });
export const dirname = (path) => invoke('plugin:path|dirname', { path });
export const basename = (path, ext) => invoke('plugin:path|basename', { path, ext: ext ?? null });
/** The extension without its dot ("IMG_1.JPG" -> "JPG"); "" when there is none (".bashrc" has none). */
export const extname = (path) => invoke('plugin:path|extname', { path });
export const normalize = (path) => invoke('plugin:path|normalize', { path });
export const resolve = (...paths) => invoke('plugin:path|resolve', { paths });
export const isAbsolute = (path) => invoke('plugin:path|is_absolute', { path });
export const sep = '/';
