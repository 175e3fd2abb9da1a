// Installed font families. WebKitGTK has no window.queryLocalFonts, so the
// host lists them through fontconfig; the shape mirrors FontData's fields the
// font pickers read.
import { invoke, isNativeShell } from './bridge';

export interface LocalFont {
  family: string;
  fullName: string;
  postscriptName: string;
  style: string;
}

export async function queryLocalFonts(): Promise<LocalFont[]> {
  if (!isNativeShell()) return [];
  return invoke<LocalFont[]>('plugin:fonts|list');
}
