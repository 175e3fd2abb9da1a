// The pages' exports the road serves, as the shell registered them.
import { createContext, useContext } from 'react';
export const PageExports = createContext(new Map());
/** The registered exports by their key. */
export function usePageExports() {
    return useContext(PageExports);
}
export function usePageExport(mode) {
    return useContext(PageExports).get(mode);
}
