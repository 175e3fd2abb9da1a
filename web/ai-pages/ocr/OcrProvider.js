import { jsx as _jsx } from "react/jsx-runtime";
// The OCR page's state above the page switch: results and edited lines per
// image, the page-wide mode and regions, and the one recognition running.
// A recognition finishes here even when the user leaves the page.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
import { areOcrModelsDownloaded, getOcrEngine, isOcrCanceled } from '../../ai';
import { RESET_EVENT } from '../../common/storage';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { initialWorkLines, replaceAllMatches as replaceAllPure, replaceInLine as replaceInLinePure, updateWorkLines } from './editing';
import { ensureOcrEngine, OCR_PAGE_TEXTS, ocrSourceOf } from './recognition';
const OcrContext = createContext(null);
export function useOcrContext() {
    const value = useContext(OcrContext);
    if (!value)
        throw new Error('useOcrContext 必须在 OcrProvider 内使用');
    return value;
}
/** For the sidebar, which shows on every page. */
export function useOptionalOcrContext() {
    return useContext(OcrContext);
}
// Counts for the whole run of the program, so ids stay unique across resets.
let regionCounter = 0;
export const makeRegionId = () => `ocr-rect-${Date.now()}-${++regionCounter}`;
export function OcrProvider({ children }) {
    const images = useCurrentLibraryImages();
    const { selectedImageId, setSelectedImageId } = useSharedImageSelection();
    const currentImage = images.find((i) => i.id === selectedImageId) ?? images[0] ?? null;
    const currentId = currentImage?.id ?? null;
    const [data, setData] = useState({ results: {}, work: {} });
    const dataRef = useRef(data);
    dataRef.current = data;
    const [mode, setModeState] = useState('whole');
    const [rects, setRects] = useState([]);
    const [selectedRectId, setSelectedRectId] = useState(null);
    const [running, setRunning] = useState(false);
    const runningRef = useRef(false);
    const [progress, setProgress] = useState(null);
    const [error, setError] = useState(null);
    const [modelReady, setModelReady] = useState(false);
    const live = useRef({ currentImage, mode, rects });
    live.current = { currentImage, mode, rects };
    // Regions belong to the picture they were drawn on.
    useEffect(() => {
        setRects([]);
        setSelectedRectId(null);
    }, [currentId]);
    // Asked by the page when it shows, not here: the provider lives from the
    // app's start, and the file checks would print on every start.
    const refreshModelReady = useCallback(async () => {
        setModelReady(await areOcrModelsDownloaded().catch(() => false));
    }, []);
    const editWork = useCallback((id, edit) => {
        const old = dataRef.current.work[id];
        if (!old)
            return false;
        const next = edit(old);
        if (!next || next === old)
            return next !== null;
        const d = { ...dataRef.current, work: { ...dataRef.current.work, [id]: next } };
        dataRef.current = d;
        setData(d);
        return true;
    }, []);
    const resetOcrState = useCallback(() => {
        const d = { results: {}, work: {} };
        dataRef.current = d;
        setData(d);
        runningRef.current = false;
        setRunning(false);
        setProgress(null);
        setError(null);
        setModeState('whole');
        setRects([]);
        setSelectedRectId(null);
    }, []);
    useEffect(() => {
        window.addEventListener(RESET_EVENT, resetOcrState);
        return () => window.removeEventListener(RESET_EVENT, resetOcrState);
    }, [resetOcrState]);
    const recognizeCurrent = useCallback(async () => {
        const { currentImage: image, mode: m, rects: regions } = live.current;
        if (!image || runningRef.current)
            return;
        if (m === 'region' && regions.length === 0) {
            setError(OCR_PAGE_TEXTS.noRegions);
            return;
        }
        // The result goes to the image the run started on, whatever is shown when it ends.
        const id = image.id;
        runningRef.current = true;
        setRunning(true);
        setError(null);
        setProgress({ stage: 'detect', done: 0, total: 0 });
        try {
            const engine = await ensureOcrEngine();
            const source = await ocrSourceOf(image);
            engine.resetCancel();
            const result = await engine.recognize(source, (p) => runningRef.current && setProgress(p), {
                mode: m,
                regions: regions.map(({ x1, y1, x2, y2 }) => ({ x1, y1, x2, y2 })),
            });
            if (!runningRef.current)
                return;
            const d = {
                results: { ...dataRef.current.results, [id]: result },
                work: { ...dataRef.current.work, [id]: initialWorkLines(result.lines.map((l) => l.text)) },
            };
            dataRef.current = d;
            setData(d);
            if (result.lines.length === 0)
                setError(OCR_PAGE_TEXTS.noText);
        }
        catch (e) {
            if (!isOcrCanceled(e)) {
                const message = e instanceof Error ? e.message : typeof e === 'string' ? e : '';
                setError(message || OCR_PAGE_TEXTS.failed);
            }
        }
        finally {
            runningRef.current = false;
            setRunning(false);
            setProgress(null);
        }
    }, []);
    const value = useMemo(() => {
        const workLines = {};
        const lineSrc = {};
        for (const [id, w] of Object.entries(data.work)) {
            workLines[id] = w.lines;
            lineSrc[id] = w.src;
        }
        return {
            images,
            currentImage,
            switchImage: (id) => setSelectedImageId(id),
            results: data.results,
            workLines,
            lineSrc,
            running,
            progress,
            error,
            clearError: () => setError(null),
            modelReady,
            refreshModelReady,
            mode,
            setMode: (next) => {
                if (next === mode)
                    return true;
                if (currentId && data.results[currentId])
                    return false;
                setModeState(next);
                return true;
            },
            rects,
            selectedRectId,
            addRect: (box) => setRects((r) => [...r, { id: makeRegionId(), x1: box.x1, y1: box.y1, x2: box.x2, y2: box.y2 }]),
            removeRect: (id) => {
                setRects((r) => r.filter((x) => x.id !== id));
                setSelectedRectId((s) => (s === id ? null : s));
            },
            selectRect: setSelectedRectId,
            clearRects: () => {
                setRects([]);
                setSelectedRectId(null);
            },
            updateAllLines: (id, lines) => {
                const d = { ...dataRef.current, work: { ...dataRef.current.work, [id]: updateWorkLines(dataRef.current.work[id], lines) } };
                dataRef.current = d;
                setData(d);
            },
            replaceInLine: (id, lineIndex, find, replacement, start) => editWork(id, (w) => replaceInLinePure(w, lineIndex, find, replacement, start)),
            replaceAllMatches: (id, find, replacement) => {
                let count = 0;
                editWork(id, (w) => {
                    const r = replaceAllPure(w, find, replacement);
                    count = r.count;
                    return r.work;
                });
                return count;
            },
            recognizeCurrent,
            cancelRecognize: () => getOcrEngine().cancel(),
            clearCurrentResult: () => {
                if (!currentId)
                    return;
                const results = { ...dataRef.current.results };
                const work = { ...dataRef.current.work };
                delete results[currentId];
                delete work[currentId];
                const d = { results, work };
                dataRef.current = d;
                setData(d);
                setError(null);
            },
            resetOcrState,
        };
    }, [images, currentImage, currentId, setSelectedImageId, data, running, progress, error, modelReady, refreshModelReady, mode, rects, selectedRectId, editWork, recognizeCurrent, resetOcrState]);
    return _jsx(OcrContext.Provider, { value: value, children: children });
}
