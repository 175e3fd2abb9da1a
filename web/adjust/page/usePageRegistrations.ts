// While the adjustment panels show, the library's relay and stash run
// through the page's processing panel.
import { useEffect, type RefObject } from 'react';
import { useLibraryImages, useRelayRegistration, useStash, type StashResult } from '../../library';
import type { PanelHandle } from './outside';

export function usePageRegistrations(active: boolean, panelRef: RefObject<PanelHandle | null>) {
  const { registerStash } = useStash();
  const origin = useLibraryImages('origin').length;
  const relay = useLibraryImages('relay').length;

  useRelayRegistration(active, (library, onProgress) => panelRef.current?.receiveBatch(library, onProgress) ?? Promise.resolve(0), { origin, relay });

  useEffect(() => {
    if (!active) return undefined;
    registerStash(async (request): Promise<StashResult> => {
      const panel = panelRef.current;
      if (!panel) return 'unsupported';
      return panel.stashCurrentImage({ mode: request.mode, replaceId: request.replaceId ?? undefined });
    });
    return () => registerStash(null);
  }, [active, registerStash, panelRef]);
}
