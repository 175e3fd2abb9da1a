import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The OCR page: the header, the image view and the side panel. Its state
// lives in `OcrProvider`, so it survives while another page shows.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useRef, useState } from 'react';
import { useOcrContext } from '../OcrProvider';
import { OcrCanvas } from './OcrCanvas';
import { OcrHeaderTools } from './OcrHeaderTools';
import { OcrSidePanel } from './OcrSidePanel';
import '../ocr.css';
const TOAST_MS = 1_500;
export const OcrPage = forwardRef(function OcrPage(_props, ref) {
    const ctx = useOcrContext();
    useImperativeHandle(ref, () => ({ reset: ctx.resetOcrState }), [ctx.resetOcrState]);
    const [toastText, setToastText] = useState(null);
    const timer = useRef(undefined);
    const toast = useCallback((text) => {
        clearTimeout(timer.current);
        setToastText(text);
        timer.current = setTimeout(() => setToastText(null), TOAST_MS);
    }, []);
    useEffect(() => () => clearTimeout(timer.current), []);
    const [selectedLine, setSelectedLine] = useState(null);
    const id = ctx.currentImage?.id ?? null;
    const result = id ? ctx.results[id] : undefined;
    // A selected line belongs to the picture and the result it was chosen in.
    useEffect(() => setSelectedLine(null), [id, result]);
    useEffect(() => {
        const clear = () => setSelectedLine(null);
        window.addEventListener('vq:reset-init', clear);
        return () => window.removeEventListener('vq:reset-init', clear);
    }, []);
    return (_jsxs("div", { className: "ocr-root", children: [_jsx(OcrHeaderTools, { toast: toast }), _jsxs("div", { className: "ocr-body", children: [_jsx(OcrCanvas, { selectedLine: selectedLine, onSelectLine: setSelectedLine }), _jsx(OcrSidePanel, { toast: toast, onSelectLine: setSelectedLine })] }), toastText && (_jsx("div", { className: "ocr-toast", role: "status", children: toastText }))] }));
});
