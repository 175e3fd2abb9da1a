// The OCR page: the header, the image view and the side panel. Its state
// lives in `OcrProvider`, so it survives while another page shows.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef, useState } from 'react';
import type { OcrPageHandle } from '../../../common/pageTypes';
import { useOcrContext } from '../OcrProvider';
import { OcrCanvas } from './OcrCanvas';
import { OcrHeaderTools } from './OcrHeaderTools';
import { OcrSidePanel } from './OcrSidePanel';
import '../ocr.css';

const TOAST_MS = 1_500;

export const OcrPage = forwardRef<OcrPageHandle>(function OcrPage(_props, ref) {
  const ctx = useOcrContext();
  useImperativeHandle(ref, () => ({ reset: ctx.resetOcrState }), [ctx.resetOcrState]);
  const [toastText, setToastText] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const toast = useCallback((text: string) => {
    clearTimeout(timer.current);
    setToastText(text);
    timer.current = setTimeout(() => setToastText(null), TOAST_MS);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);

  const [selectedLine, setSelectedLine] = useState<number | null>(null);
  const id = ctx.currentImage?.id ?? null;
  const result = id ? ctx.results[id] : undefined;
  // A selected line belongs to the picture and the result it was chosen in.
  useEffect(() => setSelectedLine(null), [id, result]);
  useEffect(() => {
    const clear = () => setSelectedLine(null);
    window.addEventListener('vq:reset-init', clear);
    return () => window.removeEventListener('vq:reset-init', clear);
  }, []);

  return (
    <div className="ocr-root">
      <OcrHeaderTools toast={toast} />
      <div className="ocr-body">
        <OcrCanvas selectedLine={selectedLine} onSelectLine={setSelectedLine} />
        <OcrSidePanel toast={toast} onSelectLine={setSelectedLine} />
      </div>
      {toastText && (
        <div className="ocr-toast" role="status">
          {toastText}
        </div>
      )}
    </div>
  );
});
