import { useState } from 'react';
import { createPageHandles } from './registry';
export { HANDLE_ORDER } from './registry';
/** One reference per page, each typed with that page's own handle, for the life of the shell. */
export function usePageHandles() {
    return useState(createPageHandles)[0];
}
