// The AI erase page's state that outlives the page: per-image settings and
// the selected image's result, which the sidebar reads and which is shown
// again when the user comes back to the page.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { EnginePixels } from '../../../imaging/canvas';
import { useSharedImageSelection } from '../../../library';
import { defaultAiRemoveConfig, type AiRemoveConfig } from '../model';

export interface AiRemoveContextValue {
  config: AiRemoveConfig;
  setConfigField: <K extends keyof AiRemoveConfig>(key: K, value: AiRemoveConfig[K]) => void;
  resetCurrentConfig: () => void;
  resetAiRemoveState: () => void;
  /** The selected image's erase result as RGBA rows: the next run, the export and the stash read them; no canvas holds a full-size result. */
  resultCanvas: EnginePixels | null;
  setResultCanvas: (result: EnginePixels | null) => void;
  hasMask: boolean;
  setHasMask: (on: boolean) => void;
  processing: boolean;
  setProcessing: (on: boolean) => void;
  /** What the page reports its relay and stash can do now; the runners its entry offers follow it. */
  runnerReady: EraseRunnerReady;
  setRunnerReady: (ready: EraseRunnerReady) => void;
}

export interface EraseRunnerReady {
  relay: boolean;
  stash: boolean;
}

const NOT_READY: EraseRunnerReady = { relay: false, stash: false };

const AiRemoveContext = createContext<AiRemoveContextValue | null>(null);

export function AiRemoveProvider({ children }: { children?: ReactNode }) {
  const { selectedImageId } = useSharedImageSelection();
  const [allConfigs, setAllConfigs] = useState<Record<string, Partial<AiRemoveConfig>>>({});
  const [resultCanvas, setResultCanvas] = useState<EnginePixels | null>(null);
  const [hasMask, setHasMask] = useState(false);
  const [processing, setProcessing] = useState(false);
  const [runnerReady, setReady] = useState<EraseRunnerReady>(NOT_READY);
  const setRunnerReady = useCallback((next: EraseRunnerReady) => setReady((prev) => (prev.relay === next.relay && prev.stash === next.stash ? prev : next)), []);

  // A result belongs to the image it was made from.
  const shownFor = useRef(selectedImageId);
  useEffect(() => {
    if (shownFor.current === selectedImageId) return;
    shownFor.current = selectedImageId;
    setResultCanvas(null);
  }, [selectedImageId]);

  const config = useMemo<AiRemoveConfig>(
    () => ({ ...defaultAiRemoveConfig, ...(selectedImageId ? allConfigs[selectedImageId] : undefined) }),
    [allConfigs, selectedImageId],
  );

  const setConfigField = useCallback(
    <K extends keyof AiRemoveConfig>(key: K, value: AiRemoveConfig[K]) => {
      if (!selectedImageId) return;
      setAllConfigs((all) => ({ ...all, [selectedImageId]: { ...defaultAiRemoveConfig, ...all[selectedImageId], [key]: value } }));
    },
    [selectedImageId],
  );

  const resetCurrentConfig = useCallback(() => {
    if (!selectedImageId) return;
    setAllConfigs((all) => {
      if (!(selectedImageId in all)) return all;
      const next = { ...all };
      delete next[selectedImageId];
      return next;
    });
  }, [selectedImageId]);

  const resetAiRemoveState = useCallback(() => {
    setAllConfigs({});
    setResultCanvas(null);
  }, []);

  const value = useMemo<AiRemoveContextValue>(
    () => ({ config, setConfigField, resetCurrentConfig, resetAiRemoveState, resultCanvas, setResultCanvas, hasMask, setHasMask, processing, setProcessing, runnerReady, setRunnerReady }),
    [config, setConfigField, resetCurrentConfig, resetAiRemoveState, resultCanvas, hasMask, processing, runnerReady, setRunnerReady],
  );
  return <AiRemoveContext.Provider value={value}>{children}</AiRemoveContext.Provider>;
}

export function useAiRemoveContext(): AiRemoveContextValue {
  const ctx = useContext(AiRemoveContext);
  if (!ctx) throw new Error('useAiRemoveContext must be used within AiRemoveProvider');
  return ctx;
}
