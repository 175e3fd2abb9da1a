// Opens an address or path with the desktop's default handler.
import { invoke } from './bridge';
export const open = (target) => invoke('plugin:shell|open', { path: target });
