import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The annotation page: tool bar, canvas and layer panel, the handle the
// shell and the sidebar drive (reset, single and batch export), and copy and
// paste of marks.
import { forwardRef, useCallback, useEffect, useImperativeHandle, useMemo, useRef, useState } from 'react';
import { classifyCopyPasteShortcut, HintToast, shortcutInfoFromEvent } from '../../common';
import { exposeForAutomation } from '../../framework';
import { useCurrentLibraryImages, useRelay } from '../../library';
import { exportBatch, exportSingle } from '../exportFlow';
import { pastedMark } from '../marks';
import { appFlowHost } from '../host';
import { hostReference, lastStepSeconds } from '../benchProbe';
import { legendLayoutTimes } from '../layoutBench';
import { AnnotationCanvas } from './AnnotationCanvas';
import { AnnotationLayerPanel } from './AnnotationLayerPanel';
import { useAnnotationContext } from './AnnotationProvider';
import { AnnotationToolbar } from './AnnotationToolbar';
import '../annotation.css';
const HINT_MS = 1800;
export const AnnotationContainer = forwardRef(function AnnotationContainer({ onImagesProcessed }, ref) {
    const ctx = useAnnotationContext();
    const [tool, setTool] = useState('point');
    const [hint, setHint] = useState(null);
    const [hintAt, setHintAt] = useState(null);
    const hintId = useRef(0);
    const copied = useRef(null);
    const bodyRef = useRef(null);
    const images = useCurrentLibraryImages();
    const { runRelay } = useRelay();
    const report = useCallback((s) => onImagesProcessed?.(s), [onImagesProcessed]);
    const host = useMemo(() => appFlowHost(report), [report]);
    const imagesRef = useRef(images);
    imagesRef.current = images;
    const showHint = useCallback((text) => {
        hintId.current += 1;
        const area = bodyRef.current?.querySelector('.anno-canvas-area')?.getBoundingClientRect();
        setHintAt(area ? { left: area.left + area.width / 2, top: area.top + 16 } : null);
        setHint({ id: hintId.current, text });
    }, []);
    useEffect(() => {
        if (!hint)
            return;
        const t = setTimeout(() => setHint(null), HINT_MS);
        return () => clearTimeout(t);
    }, [hint]);
    // Copy and paste of the selected mark; a paste lands on whichever image is current.
    useEffect(() => {
        const onKey = (e) => {
            const kind = classifyCopyPasteShortcut(shortcutInfoFromEvent(e));
            if (kind === 'copy') {
                const mark = ctx.annotations.find((m) => m.id === ctx.selectedAnnotationId);
                if (!mark)
                    return;
                e.preventDefault();
                copied.current = { mark, pastes: 0 };
                showHint('已复制当前标注');
            }
            else if (kind === 'paste' && copied.current) {
                e.preventDefault();
                copied.current.pastes += 1;
                ctx.addAnnotation(pastedMark(copied.current.mark, copied.current.pastes));
            }
        };
        document.addEventListener('keydown', onKey);
        return () => document.removeEventListener('keydown', onKey);
    }, [ctx, showHint]);
    const handleExport = useCallback(async () => {
        const result = await exportSingle(ctx.snapshot(), ctx.currentNow(), host);
        if (result.error)
            showHint(result.error);
        return result;
    }, [ctx, host, showHint]);
    const handleExportAll = useCallback((onProgress) => exportBatch(ctx.snapshot(), imagesRef.current, host, onProgress), [ctx, host]);
    useImperativeHandle(ref, () => ({
        reset: () => {
            setTool('point');
            ctx.restoreDefaults();
        },
        handleExport,
        handleExportAll,
    }));
    // End-to-end tests read the marks and run the relay the way the library's relay button does.
    useEffect(() => exposeForAutomation('annotation', {
        handleExport,
        handleExportAll,
        state: ctx.snapshot,
        relay: () => runRelay('origin', () => undefined),
        legendLayoutTimes,
        addAnnotationsTo: ctx.addAnnotationsTo,
        setLeaderConfig: ctx.setLeaderConfig,
        lastStepSeconds,
        hostReference,
    }), [handleExport, handleExportAll, ctx, runRelay]);
    return (_jsxs("div", { className: "anno-container", children: [_jsx(AnnotationToolbar, { tool: tool, onToolChange: setTool }), _jsxs("div", { ref: bodyRef, className: "anno-body", children: [_jsx(AnnotationCanvas, { tool: tool }), _jsx(AnnotationLayerPanel, {})] }), _jsx(HintToast, { hint: hint, left: hintAt?.left, top: hintAt?.top })] }));
});
