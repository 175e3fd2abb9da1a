// The background-removal page's state that outlives the page: the cut-out
// (held by the pixel worker with its source and matte), the state it is
// shown in, and the trim switch the sidebar's export reads.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { defineRecord } from '../../../common/storage';
import { useSharedImageSelection } from '../../../library';
import { pixelsCanvas, type CutoutState, type HeldCutout } from '../../shared/engines';
import { DEFAULT_SLIDERS, TRIM_KEY } from '../model';

/** "1" or "0"; anything else reads as off. The reset leaves it alone. */
const trimText = defineRecord<'1' | '0'>({
  key: TRIM_KEY,
  format: 'text',
  validate: (raw) => (raw === '1' || raw === '0' ? raw : null),
  defaults: () => '0',
});

export const trimRecord = {
  load: (): boolean => trimText.load() === '1',
  save: (on: boolean): boolean => trimText.save(on ? '1' : '0'),
};

export const DEFAULT_CUTOUT_STATE: CutoutState = { params: { ...DEFAULT_SLIDERS }, polygons: [], lassoFeather: 1 };

export interface RemoveBgContextValue {
  /** The cut-out of the selected picture; a new one (or null) lets the last one go. */
  cutout: HeldCutout | null;
  setCutout: (cutout: HeldCutout | null) => void;
  /** The sliders and fix-ups the cut-out is shown in, and leaves the page in. */
  cutoutState: CutoutState;
  setCutoutState: (state: CutoutState) => void;
  /** The full-size cut-out on a canvas of its own, for the caller to encode and let go. */
  takeResult: () => Promise<HTMLCanvasElement | null>;
  resultUrl: string | null;
  setResultUrl: (url: string | null) => void;
  trimTransparent: boolean;
  setTrimTransparent: (on: boolean) => void;
}

const RemoveBgContext = createContext<RemoveBgContextValue | null>(null);

export function RemoveBgProvider({ children }: { children?: ReactNode }) {
  const { selectedImageId } = useSharedImageSelection();
  const [cutout, setCutoutValue] = useState<HeldCutout | null>(null);
  const [cutoutState, setCutoutState] = useState<CutoutState>(DEFAULT_CUTOUT_STATE);
  const heldRef = useRef<HeldCutout | null>(null);
  const stateRef = useRef(cutoutState);
  stateRef.current = cutoutState;
  const setCutout = useCallback((next: HeldCutout | null) => {
    if (heldRef.current && heldRef.current !== next) heldRef.current.release();
    heldRef.current = next;
    setCutoutValue(next);
  }, []);
  const takeResult = useCallback(async () => {
    const held = heldRef.current;
    if (!held) return null;
    return pixelsCanvas(await held.take(stateRef.current)) as HTMLCanvasElement;
  }, []);
  const [resultUrl, setUrlState] = useState<string | null>(null);
  const [trimTransparent, setTrimState] = useState(() => trimRecord.load());

  const urlRef = useRef<string | null>(null);
  const setResultUrl = useCallback((url: string | null) => {
    const old = urlRef.current;
    if (old && old !== url) URL.revokeObjectURL(old);
    urlRef.current = url;
    setUrlState(url);
  }, []);

  const setTrimTransparent = useCallback((on: boolean) => {
    setTrimState(on);
    trimRecord.save(on);
  }, []);

  const shownFor = useRef(selectedImageId);
  useEffect(() => {
    if (shownFor.current === selectedImageId) return;
    shownFor.current = selectedImageId;
    setCutout(null);
    setResultUrl(null);
  }, [selectedImageId, setResultUrl, setCutout]);

  useEffect(
    () => () => {
      if (urlRef.current) URL.revokeObjectURL(urlRef.current);
      heldRef.current?.release();
      heldRef.current = null;
    },
    [],
  );

  const value = useMemo<RemoveBgContextValue>(
    () => ({ cutout, setCutout, cutoutState, setCutoutState, takeResult, resultUrl, setResultUrl, trimTransparent, setTrimTransparent }),
    [cutout, setCutout, cutoutState, takeResult, resultUrl, setResultUrl, trimTransparent, setTrimTransparent],
  );
  return <RemoveBgContext.Provider value={value}>{children}</RemoveBgContext.Provider>;
}

export function useRemoveBgContext(): RemoveBgContextValue {
  const ctx = useContext(RemoveBgContext);
  if (!ctx) throw new Error('useRemoveBgContext must be used within RemoveBgProvider');
  return ctx;
}
