import { invoke } from './bridge';
export const getName = () => invoke('plugin:app|name');
export const getVersion = () => invoke('plugin:app|version');
export const getIdentifier = () => invoke('plugin:app|identifier');
