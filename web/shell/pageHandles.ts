import { useState } from 'react';
import type { PageHandles } from '../common/pageEntry';
import { createPageHandles } from './registry';

export type { PageHandles };
export { HANDLE_ORDER } from './registry';

/** One reference per page, each typed with that page's own handle, for the life of the shell. */
export function usePageHandles(): PageHandles {
  return useState(createPageHandles)[0];
}
