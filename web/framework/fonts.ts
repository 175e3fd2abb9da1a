// Installed font faces. WebKitGTK has no window.queryLocalFonts, so in the
// desktop app the host lists them through fontconfig; elsewhere the
// browser's own local font access is used when it exists. The shape mirrors
// the FontData fields the font pickers read.
import { invoke, isNativeShell } from './bridge';

export interface LocalFont {
  family: string;
  fullName: string;
  postscriptName: string;
  style: string;
}

function isLocalFont(v: unknown): v is LocalFont {
  if (typeof v !== 'object' || v === null) return false;
  const f = v as Record<string, unknown>;
  return typeof f.family === 'string' && f.family !== '' && typeof f.fullName === 'string' &&
    typeof f.postscriptName === 'string' && typeof f.style === 'string';
}

function pick(list: unknown): LocalFont[] {
  if (!Array.isArray(list)) return [];
  return list.filter(isLocalFont).map(({ family, fullName, postscriptName, style }) => ({ family, fullName, postscriptName, style }));
}

type BrowserFontQuery = () => Promise<unknown[]>;

export async function queryLocalFonts(): Promise<LocalFont[]> {
  if (isNativeShell()) return pick(await invoke<unknown>('plugin:fonts|list'));
  const browser = (globalThis as { queryLocalFonts?: BrowserFontQuery }).queryLocalFonts;
  return browser ? pick(await browser()) : [];
}
