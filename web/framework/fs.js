// File-system plug-in: limited to the granted scope, unlike the host's own
// file commands (commands.ts), which take any path.
import { invoke } from './bridge';
export const readTextFile = (path) => invoke('plugin:fs|read_text_file', { path });
export async function readFile(path) {
    return new Uint8Array(await invoke('plugin:fs|read_file', { path }));
}
export const writeTextFile = (path, contents, options = {}) => invoke('plugin:fs|write_text_file', { path, contents, append: options.append ?? false });
export const writeFile = (path, data, options = {}) => invoke('plugin:fs|write_file', { path, data, append: options.append ?? false });
export const exists = (path) => invoke('plugin:fs|exists', { path });
export const stat = (path) => invoke('plugin:fs|stat', { path });
export const mkdir = (path, options = {}) => invoke('plugin:fs|mkdir', { path, recursive: options.recursive ?? false });
export const remove = (path, options = {}) => invoke('plugin:fs|remove', { path, recursive: options.recursive ?? false });
export const rename = (oldPath, newPath) => invoke('plugin:fs|rename', { oldPath, newPath });
export const copyFile = (fromPath, toPath) => invoke('plugin:fs|copy_file', { fromPath, toPath });
export const readDir = (path) => invoke('plugin:fs|read_dir', { path });
