// The background-removal page's state that outlives the page: the cut-out,
// its matte and source, and the trim switch the sidebar's export reads.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { defineRecord } from '../../../common/storage';
import { useSharedImageSelection } from '../../../library';
import { TRIM_KEY } from '../model';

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

export interface RemoveBgContextValue {
  resultCanvas: HTMLCanvasElement | null;
  setResultCanvas: (canvas: HTMLCanvasElement | null) => void;
  maskCanvas: HTMLCanvasElement | null;
  setMaskCanvas: (canvas: HTMLCanvasElement | null) => void;
  srcCanvas: HTMLCanvasElement | null;
  setSrcCanvas: (canvas: HTMLCanvasElement | null) => void;
  resultUrl: string | null;
  setResultUrl: (url: string | null) => void;
  trimTransparent: boolean;
  setTrimTransparent: (on: boolean) => void;
}

const RemoveBgContext = createContext<RemoveBgContextValue | null>(null);

export function RemoveBgProvider({ children }: { children?: ReactNode }) {
  const { selectedImageId } = useSharedImageSelection();
  const [resultCanvas, setResultCanvas] = useState<HTMLCanvasElement | null>(null);
  const [maskCanvas, setMaskCanvas] = useState<HTMLCanvasElement | null>(null);
  const [srcCanvas, setSrcCanvas] = useState<HTMLCanvasElement | null>(null);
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
    setResultCanvas(null);
    setMaskCanvas(null);
    setSrcCanvas(null);
    setResultUrl(null);
  }, [selectedImageId, setResultUrl]);

  useEffect(() => () => {
    if (urlRef.current) URL.revokeObjectURL(urlRef.current);
  }, []);

  const value = useMemo<RemoveBgContextValue>(
    () => ({ resultCanvas, setResultCanvas, maskCanvas, setMaskCanvas, srcCanvas, setSrcCanvas, resultUrl, setResultUrl, trimTransparent, setTrimTransparent }),
    [resultCanvas, maskCanvas, srcCanvas, resultUrl, setResultUrl, trimTransparent, setTrimTransparent],
  );
  return <RemoveBgContext.Provider value={value}>{children}</RemoveBgContext.Provider>;
}

export function useRemoveBgContext(): RemoveBgContextValue {
  const ctx = useContext(RemoveBgContext);
  if (!ctx) throw new Error('useRemoveBgContext must be used within RemoveBgProvider');
  return ctx;
}
