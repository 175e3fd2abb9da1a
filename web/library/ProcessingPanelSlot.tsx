// The processing panel as a page mounts it. The export road sits above the
// pages, so the library offers only the slot: the shell provides the road's
// panel, and a page without it (a test that mounts the page alone) has no
// panel and no handle.
import { createContext, useContext, type ComponentType, type ReactNode, type Ref } from 'react';
import type { PanelHandle, ProcessingPanelProps } from './exportRoad';

export type ProcessingPanelComponent = ComponentType<ProcessingPanelProps & { ref?: Ref<PanelHandle | null> }>;

const Slot = createContext<ProcessingPanelComponent | null>(null);

export function ProcessingPanelProvider({ panel, children }: { panel: ProcessingPanelComponent; children: ReactNode }) {
  return <Slot.Provider value={panel}>{children}</Slot.Provider>;
}

export function ProcessingPanel<C>(props: ProcessingPanelProps<C> & { ref?: Ref<PanelHandle | null> }) {
  const Panel = useContext(Slot);
  return Panel ? <Panel {...(props as ProcessingPanelProps)} /> : null;
}
