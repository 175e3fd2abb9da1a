// File-system plug-in: limited to the granted scope, unlike the host's own
// file commands (commands.ts), which take any path.
import { invoke } from './bridge';

export interface FileInfo {
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
  size: number;
  mtime: number | null;
}

export interface DirEntry {
  name: string;
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
}

export const readTextFile = (path: string) => invoke<string>('plugin:fs|read_text_file', { path });

export async function readFile(path: string): Promise<Uint8Array> {
  return new Uint8Array(await invoke<ArrayBuffer>('plugin:fs|read_file', { path }));
}

export const writeTextFile = (path: string, contents: string, options: { append?: boolean } = {}) =>
  invoke<void>('plugin:fs|write_text_file', { path, contents, append: options.append ?? false });

export const writeFile = (path: string, data: Uint8Array, options: { append?: boolean } = {}) =>
  invoke<void>('plugin:fs|write_file', { path, data, append: options.append ?? false });

export const exists = (path: string) => invoke<boolean>('plugin:fs|exists', { path });

export const stat = (path: string) => invoke<FileInfo>('plugin:fs|stat', { path });

export const mkdir = (path: string, options: { recursive?: boolean } = {}) =>
  invoke<void>('plugin:fs|mkdir', { path, recursive: options.recursive ?? false });

export const remove = (path: string, options: { recursive?: boolean } = {}) =>
  invoke<void>('plugin:fs|remove', { path, recursive: options.recursive ?? false });

export const rename = (oldPath: string, newPath: string) => invoke<void>('plugin:fs|rename', { oldPath, newPath });

export const copyFile = (fromPath: string, toPath: string) => invoke<void>('plugin:fs|copy_file', { fromPath, toPath });

export const readDir = (path: string) => invoke<DirEntry[]>('plugin:fs|read_dir', { path });
