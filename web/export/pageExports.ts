// The pages' exports the road serves, as the shell registered them.
import { createContext, useContext } from 'react';
import type { PageExport, PanelMode } from '../library/model';

export const PageExports = createContext<ReadonlyMap<PanelMode, PageExport>>(new Map());

/** The registered exports by their key. */
export function usePageExports(): ReadonlyMap<PanelMode, PageExport> {
  return useContext(PageExports);
}

export function usePageExport(mode: PanelMode): PageExport | undefined {
  return useContext(PageExports).get(mode);
}
