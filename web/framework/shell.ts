// Opens an address or path with the desktop's default handler.
import { invoke } from './bridge';

export const open = (target: string) => invoke<void>('plugin:shell|open', { path: target });
