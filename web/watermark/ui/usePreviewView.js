// Zoom and pan of the preview: buttons, fitting, the wheel around the
// pointer and dragging with the hand tool or Space.
import { useCallback, useEffect, useRef, useState } from 'react';
import { clampZoom, fitZoom, stepZoom, wheelZoom, ZOOM_STEP } from './previewMath';
const WHEEL_PANNING_MS = 150;
/**
 * `compare`: the picture shows in two halves side by side, so fitting takes
 * one half's frame, and switching comparison fits again.
 */
export function usePreviewView(areaRef, shown, resetKey, fitScale = 1, compare = false) {
    const [view, setView] = useState({ zoom: 100, pan: { x: 0, y: 0 } });
    const [area, setArea] = useState(null);
    const [wheelPanning, setWheelPanning] = useState(false);
    const handZoomed = useRef(false);
    const wheelTimer = useRef(null);
    useEffect(() => {
        const el = areaRef.current;
        if (!el)
            return undefined;
        const measure = () => setArea({ width: el.clientWidth, height: el.clientHeight });
        measure();
        // Without ResizeObserver (display-free tests) the window's resizes are the next best signal.
        if (typeof ResizeObserver === 'undefined') {
            window.addEventListener('resize', measure);
            return () => window.removeEventListener('resize', measure);
        }
        const ro = new ResizeObserver(measure);
        ro.observe(el);
        return () => ro.disconnect();
    }, [areaRef]);
    useEffect(() => {
        handZoomed.current = false;
        setView((v) => ({ ...v, pan: { x: 0, y: 0 } }));
    }, [resetKey]);
    useEffect(() => {
        const onResize = () => setView((v) => ({ ...v, pan: { x: 0, y: 0 } }));
        window.addEventListener('resize', onResize);
        return () => {
            window.removeEventListener('resize', onResize);
            if (wheelTimer.current)
                clearTimeout(wheelTimer.current);
        };
    }, []);
    // The halves share the area equally (flex: 1 each).
    const frameWidth = area ? (compare ? area.width / 2 : area.width) : null;
    const frameHeight = area ? area.height : null;
    const fit = useCallback(() => {
        if (frameWidth === null || frameHeight === null || !shown) {
            setView({ zoom: 100, pan: { x: 0, y: 0 } });
            return;
        }
        setView({ zoom: fitZoom(frameWidth * fitScale, frameHeight * fitScale, shown.width, shown.height), pan: { x: 0, y: 0 } });
    }, [frameWidth, frameHeight, shown, fitScale]);
    useEffect(() => {
        handZoomed.current = false;
    }, [compare]);
    const shownW = shown?.width;
    const shownH = shown?.height;
    useEffect(() => {
        if (!handZoomed.current)
            fit();
        // Fits again when the picture or the area change, until the user zooms by hand.
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [shownW, shownH, area?.width, area?.height, resetKey, compare]);
    const zoomBy = (delta) => {
        handZoomed.current = true;
        setView((v) => stepZoom(v, delta));
    };
    /** A wheel notch over the picture shown in `frame` (the area, or one half of it). */
    const onWheel = useCallback((e, frame) => {
        e.preventDefault();
        const r = frame.getBoundingClientRect();
        handZoomed.current = true;
        setView((v) => wheelZoom(v, e.deltaY, { x: e.clientX, y: e.clientY }, { x: r.left + r.width / 2, y: r.top + r.height / 2 }));
        setWheelPanning(true);
        if (wheelTimer.current)
            clearTimeout(wheelTimer.current);
        wheelTimer.current = setTimeout(() => setWheelPanning(false), WHEEL_PANNING_MS);
    }, []);
    const startPan = (clientX, clientY, target) => {
        const active = document.activeElement;
        if (active instanceof HTMLInputElement || active instanceof HTMLTextAreaElement)
            active.blur();
        const start = { x: clientX, y: clientY };
        const pan0 = view.pan;
        const z = view.zoom / 100;
        const move = (ev) => setView((v) => ({ ...v, pan: { x: pan0.x + (ev.clientX - start.x) / z, y: pan0.y + (ev.clientY - start.y) / z } }));
        const up = () => {
            target.removeEventListener('pointermove', move);
            target.removeEventListener('pointerup', up);
            target.removeEventListener('pointercancel', up);
        };
        target.addEventListener('pointermove', move);
        target.addEventListener('pointerup', up);
        target.addEventListener('pointercancel', up);
    };
    return {
        view,
        area,
        wheelPanning,
        fit: () => {
            // Fitting by hand goes back to following the picture.
            handZoomed.current = false;
            fit();
        },
        zoomIn: () => zoomBy(ZOOM_STEP),
        zoomOut: () => zoomBy(-ZOOM_STEP),
        reset100: () => {
            handZoomed.current = true;
            setView({ zoom: clampZoom(100), pan: { x: 0, y: 0 } });
        },
        onWheel,
        startPan,
    };
}
