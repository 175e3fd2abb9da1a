// Native dialogs. `title` defaults to the product name on the host side.
import { invoke } from './bridge';
export const message = (text, options = {}) => invoke('plugin:dialog|message', { message: text, ...options });
export const ask = (text, options = {}) => invoke('plugin:dialog|ask', { message: text, ...options });
export const confirm = (text, options = {}) => invoke('plugin:dialog|confirm', { message: text, ...options });
export function open(options = {}) {
    return invoke('plugin:dialog|open', { options });
}
export const save = (options = {}) => invoke('plugin:dialog|save', { options });
