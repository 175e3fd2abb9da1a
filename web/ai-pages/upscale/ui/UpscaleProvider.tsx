// The upscale page's state that outlives the page component: per-image
// settings, what the preview shows, the mode and model, the finished result
// of the selected image and the progress of a run still under way. The page
// component may unmount mid-run (the user looks at another page); the run
// goes on and its result is shown on return.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type MutableRefObject, type ReactNode } from 'react';
import { useSharedImageSelection } from '../../../library';
import { configOf, EMPTY_CONFIGS, selected, withFields, withoutCurrent, type ConfigState } from '../configState';
import type { UpscaleConfig } from '../engineApi';
import type { UpscaledPicture } from '../flows';
import type { TileCount } from '../model';
import { Store, type Update } from '../../../common/store';

/** The finished result of one image, under the key of the settings it was made with. */
export interface CachedResult {
  imageId: string;
  key: string;
  picture: UpscaledPicture;
}

export interface SingleRunView {
  running: boolean;
  progress: number;
  tiles: TileCount | null;
  remaining: number | null;
}

export interface BatchView {
  scope: 'all' | 'relay';
  done: number;
  total: number;
  currentName: string;
  p: number;
  tiles: TileCount | null;
  remaining: number | null;
  /** Durations of the images finished so far (ms), for the remaining time. */
  durations: readonly number[];
}

export const IDLE_SINGLE: SingleRunView = { running: false, progress: 0, tiles: null, remaining: null };

/** `previewUrl` while the page shows its result rather than the source. */
export const RESULT_PREVIEW = 'upscale-result:';

export interface UpscaleContextValue {
  config: UpscaleConfig;
  setConfigField: <K extends keyof UpscaleConfig>(key: K, value: UpscaleConfig[K]) => void;
  setConfigFields: (patch: Partial<UpscaleConfig>) => void;
  resetCurrentConfig: () => void;
  resetUpscaleState: () => void;
  previewUrl: string;
  setPreviewUrl: (url: string) => void;
  previewCached: boolean;
  setPreviewCached: (cached: boolean) => void;
  /** The AI switch and the chosen model: a cached result's key holds them, so they live as long as it. */
  ai: boolean;
  setAi: (on: boolean) => void;
  modelId: string | null;
  setModelId: (id: string | null) => void;
  result: MutableRefObject<CachedResult | null>;
  /** Replaces the cached result, letting the old one's pixels go. */
  setResult: (result: CachedResult | null) => void;
  /** The single run's view, read through `useStore` by the parts that show it. */
  singleRun: Store<SingleRunView>;
  setSingle: (view: Update<SingleRunView>) => void;
  /** The batch's view, likewise. */
  batchRun: Store<BatchView | null>;
  setBatch: (view: Update<BatchView | null>) => void;
  /** Runs are serialised by these flags; refs, so a second click in the same frame sees the first. */
  busy: MutableRefObject<{ single: boolean; batch: boolean }>;
  /** The runs' abort signal: a reset stops the model runs under way, which then write nothing. */
  signal: () => AbortSignal;
  abortRuns: () => void;
  /** The page reports here that its relay cannot run (AI mode without the model on disk): the relay the page's entry offers counts nothing then. */
  relayBlocked: boolean;
  setRelayBlocked: (blocked: boolean) => void;
}

const UpscaleContext = createContext<UpscaleContextValue | null>(null);

export function UpscaleProvider({ children }: { children?: ReactNode }) {
  const { selectedImageId } = useSharedImageSelection();
  const [configs, setConfigs] = useState<ConfigState>(EMPTY_CONFIGS);
  const [previewUrl, setPreviewUrl] = useState('');
  const [previewCached, setPreviewCached] = useState(false);
  const [ai, setAi] = useState(false);
  const [modelId, setModelId] = useState<string | null>(null);
  const [singleRun] = useState(() => new Store<SingleRunView>(IDLE_SINGLE));
  const [batchRun] = useState(() => new Store<BatchView | null>(null));
  const [relayBlocked, setRelayBlocked] = useState(false);
  const result = useRef<CachedResult | null>(null);
  const busy = useRef({ single: false, batch: false });
  const runs = useRef(new AbortController());
  const signal = useCallback(() => runs.current.signal, []);
  const abortRuns = useCallback(() => {
    runs.current.abort();
    runs.current = new AbortController();
  }, []);
  // The app's end stops what still runs.
  useEffect(() => () => runs.current.abort(), []);
  const selectedRef = useRef(selectedImageId);
  selectedRef.current = selectedImageId;

  useEffect(() => {
    setConfigs((s) => selected(s, selectedImageId));
  }, [selectedImageId]);

  const setResult = useCallback((next: CachedResult | null) => {
    const old = result.current;
    result.current = next;
    if (old && old !== next) old.picture.release();
  }, []);

  const setConfigFields = useCallback((patch: Partial<UpscaleConfig>) => setConfigs((s) => withFields(s, selectedRef.current, patch)), []);
  const setConfigField = useCallback(<K extends keyof UpscaleConfig>(key: K, value: UpscaleConfig[K]) => setConfigFields({ [key]: value } as Partial<UpscaleConfig>), [setConfigFields]);
  const resetCurrentConfig = useCallback(() => setConfigs((s) => withoutCurrent(s, selectedRef.current)), []);
  const resetUpscaleState = useCallback(() => {
    setConfigs(EMPTY_CONFIGS);
    setPreviewUrl('');
    setPreviewCached(false);
  }, []);

  const config = useMemo(() => configOf(configs, selectedImageId), [configs, selectedImageId]);

  const value = useMemo<UpscaleContextValue>(
    () => ({
      config,
      setConfigField,
      setConfigFields,
      resetCurrentConfig,
      resetUpscaleState,
      previewUrl,
      setPreviewUrl,
      previewCached,
      setPreviewCached,
      ai,
      setAi,
      modelId,
      setModelId,
      result,
      setResult,
      singleRun,
      setSingle: singleRun.set,
      batchRun,
      setBatch: batchRun.set,
      busy,
      signal,
      abortRuns,
      relayBlocked,
      setRelayBlocked,
    }),
    [signal, abortRuns, relayBlocked, config, setConfigField, setConfigFields, resetCurrentConfig, resetUpscaleState, previewUrl, previewCached, ai, modelId, setResult, singleRun, batchRun],
  );
  return <UpscaleContext.Provider value={value}>{children}</UpscaleContext.Provider>;
}

export function useUpscaleContext(): UpscaleContextValue {
  const ctx = useContext(UpscaleContext);
  if (!ctx) throw new Error('useUpscaleContext must be used within UpscaleProvider');
  return ctx;
}
