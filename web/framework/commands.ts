// Typed wrappers of the host's own commands. Argument keys and reply shapes
// are the host's contract; callers never spell a command name themselves.
import { invoke } from './bridge';

export interface FileStats {
  size: number;
  is_file: boolean;
  is_dir: boolean;
}

export interface DirectoryEntry {
  name: string;
  isDirectory: boolean;
  size: number;
  lastModified: number;
}

export interface ClipboardImage {
  mime: 'image/png';
  bytes: Uint8Array;
}

export const getFileStats = (filePath: string) => invoke<FileStats>('get_file_stats', { filePath });

export const readFileBinary = (filePath: string) => invoke<ArrayBuffer>('read_file_binary', { filePath });

/** Bytes of a file. The host sends them raw; older callers that expect numbers can spread it. */
export async function readFileContent(filePath: string): Promise<Uint8Array> {
  const reply = await invoke<ArrayBuffer | number[]>('read_file_content', { filePath });
  return reply instanceof ArrayBuffer ? new Uint8Array(reply) : Uint8Array.from(reply);
}

export const writeFileContent = (filePath: string, data: Uint8Array | ArrayBuffer | number[]) =>
  invoke<true>('write_file_content', { filePath, data });

export const readDirectory = (folderPath: string) => invoke<DirectoryEntry[]>('read_directory', { folderPath });

export const selectFolder = () => invoke<string | null>('select_folder');

export const selectOutputFolder = () => invoke<string | null>('select_output_folder');

export const openFileLocation = (filePath: string) => invoke<true>('open_file_location', { filePath });

export const downloadFile = (url: string, destPath: string) => invoke<number>('download_file', { url, destPath });

export const readClipboardImage = () => invoke<ClipboardImage>('read_clipboard_image');

export const getModelDir = () => invoke<string>('get_model_dir');

export const openModelFolder = () => invoke<true>('open_model_folder');

export const deleteModelFile = (fileName: string) => invoke<boolean>('delete_model_file', { fileName });

/** Addresses the build chose for the maker's services, and whether it can install updates. */
export interface RemoteSettings {
  manifestUrl: string;
  launchReportUrl: string;
  siteUrl: string;
  /** False when the build has no update public key. */
  canInstallUpdates: boolean;
}

export const getRemoteSettings = () => invoke<RemoteSettings>('get_remote_settings');

/**
 * Downloads an installer into the updates folder (`destPath` must lie
 * directly in it) and verifies its signature; a mismatch deletes the file.
 */
export const downloadUpdate = (url: string, signature: string, destPath: string) =>
  invoke<number>('download_update', { url, signature, destPath });

/** Verifies the downloaded installer again and hands it to the desktop's installer. */
export const runUpdateInstaller = (destPath: string, signature: string) =>
  invoke<true>('run_update_installer', { destPath, signature });
