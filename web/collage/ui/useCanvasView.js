// Zoom and pan of the canvas view. Pan starts on the canvas background, or
// anywhere in hand mode or while Space is held.
import { useCallback, useEffect, useRef, useState } from 'react';
import { clampZoom, fitZoom } from '../model/canvasSize';
import { useSpaceHeld } from '../../common';
export function useCanvasView(viewportRef, canvas, zoom, setZoom) {
    const [pan, setPan] = useState({ x: 0, y: 0 });
    const [handMode, setHandMode] = useState(false);
    const { spaceHeld } = useSpaceHeld(true);
    const drag = useRef(null);
    const zoomFit = useCallback(() => {
        const vp = viewportRef.current;
        if (!vp)
            return;
        setZoom(fitZoom({ width: vp.clientWidth, height: vp.clientHeight }, canvas));
        setPan({ x: 0, y: 0 });
    }, [viewportRef, canvas, setZoom]);
    const fitRef = useRef(zoomFit);
    fitRef.current = zoomFit;
    useEffect(() => {
        fitRef.current();
        const onResize = () => fitRef.current();
        window.addEventListener('resize', onResize);
        return () => window.removeEventListener('resize', onResize);
    }, []);
    // A canvas that changes size (a split photo, a typed size, the gap growing it) is shown whole again.
    useEffect(() => fitRef.current(), [canvas.width, canvas.height]);
    const startPan = (e) => {
        drag.current = { x: e.clientX, y: e.clientY, panX: pan.x, panY: pan.y };
        const move = (ev) => {
            const d = drag.current;
            if (d)
                setPan({ x: d.panX + ev.clientX - d.x, y: d.panY + ev.clientY - d.y });
        };
        const upFn = () => {
            drag.current = null;
            window.removeEventListener('mousemove', move);
            window.removeEventListener('mouseup', upFn);
        };
        window.addEventListener('mousemove', move);
        window.addEventListener('mouseup', upFn);
    };
    return {
        pan,
        handMode,
        spaceHeld,
        panning: handMode || spaceHeld,
        onToggleHand: () => setHandMode((h) => !h),
        zoomIn: () => setZoom(clampZoom(zoom * 1.2)),
        zoomOut: () => setZoom(clampZoom(zoom / 1.2)),
        zoomReset: () => setZoom(1),
        zoomFit,
        onWheel: (deltaY) => setZoom(clampZoom(deltaY < 0 ? zoom * 1.1 : zoom / 1.1)),
        startPan,
    };
}
