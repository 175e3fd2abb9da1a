// Native dialogs. `title` defaults to the product name on the host side.
import { invoke } from './bridge';

export type DialogKind = 'info' | 'warning' | 'error';

export interface MessageOptions {
  title?: string;
  kind?: DialogKind;
  okLabel?: string;
  cancelLabel?: string;
}

export interface DialogFilter {
  name: string;
  /** Extensions without the dot; matching ignores letter case. */
  extensions: string[];
}

export interface OpenOptions {
  title?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
}

export interface SaveOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export const message = (text: string, options: MessageOptions = {}) =>
  invoke<void>('plugin:dialog|message', { message: text, ...options });

export const ask = (text: string, options: MessageOptions = {}) =>
  invoke<boolean>('plugin:dialog|ask', { message: text, ...options });

export const confirm = (text: string, options: MessageOptions = {}) =>
  invoke<boolean>('plugin:dialog|confirm', { message: text, ...options });

/** Chosen path(s), or null when the user cancels. */
export function open(options: OpenOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenOptions): Promise<string | null>;
export function open(options: OpenOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { options });
}

export const save = (options: SaveOptions = {}) => invoke<string | null>('plugin:dialog|save', { options });
