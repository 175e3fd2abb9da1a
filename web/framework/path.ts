// Paths are Linux paths: the host answers with "/"-separated paths and the
// pure helpers below never produce a backslash.
import { invoke } from './bridge';

export type BaseDirectory = 'AppData' | 'AppLocalData' | 'AppConfig' | 'AppCache' | 'AppLog' | 'Desktop' | 'Home' | 'Temp' | 'Download' | 'Picture' | 'Document' | 'Resource';

export const resolveDirectory = (directory: BaseDirectory) =>
  invoke<string>('plugin:path|resolve_directory', { directory });

export const appDataDir = () => resolveDirectory('AppData');
export const desktopDir = () => resolveDirectory('Desktop');
export const homeDir = () => resolveDirectory('Home');
export const tempDir = () => resolveDirectory('Temp');

/** POSIX join: the non-empty parts joined with "/", then normalised (".." resolved). */
export const join = (...paths: string[]) => invoke<string>('plugin:path|join', { paths });
export const dirname = (path: string) => invoke<string>('plugin:path|dirname', { path });
export const basename = (path: string, ext?: string) => invoke<string>('plugin:path|basename', { path, ext: ext ?? null });
/** The extension without its dot ("IMG_1.JPG" -> "JPG"); "" when there is none (".bashrc" has none). */
export const extname = (path: string) => invoke<string>('plugin:path|extname', { path });
export const normalize = (path: string) => invoke<string>('plugin:path|normalize', { path });
export const resolve = (...paths: string[]) => invoke<string>('plugin:path|resolve', { paths });
export const isAbsolute = (path: string) => invoke<boolean>('plugin:path|is_absolute', { path });

export const sep = '/';
