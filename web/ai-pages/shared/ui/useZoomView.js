// Zoom, pan and the hand tool of an AI page's picture area.
import { useCallback, useEffect, useRef, useState } from 'react';
import { fitZoom, stepZoom } from '../view';
/**
 * Fits whenever `fitKey` changes (a new picture, a new result) unless the
 * user zoomed or `hold` is on; the wheel over the area zooms.
 */
export function useZoomView(areaRef, size, fitKey, hold) {
    const [zoom, setZoom] = useState(100);
    const [pan, setPan] = useState({ x: 0, y: 0 });
    const [userZoomed, setUserZoomed] = useState(false);
    const sizeRef = useRef(size);
    sizeRef.current = size;
    const fit = useCallback(() => {
        const el = areaRef.current;
        setZoom(fitZoom(el ? { width: el.clientWidth, height: el.clientHeight } : null, sizeRef.current));
        setPan({ x: 0, y: 0 });
        setUserZoomed(false);
    }, [areaRef]);
    const zoomBy = useCallback((direction) => {
        setZoom((z) => stepZoom(z, direction));
        setUserZoomed(true);
    }, []);
    const release = useCallback(() => {
        setUserZoomed(false);
        setPan({ x: 0, y: 0 });
    }, []);
    const w = size?.width ?? 0;
    const h = size?.height ?? 0;
    useEffect(() => {
        if (!userZoomed && !hold)
            fit();
    }, [fitKey, w, h, userZoomed, hold, fit]);
    useEffect(() => {
        const el = areaRef.current;
        if (!el)
            return undefined;
        const onWheel = (e) => {
            e.preventDefault();
            zoomBy(e.deltaY < 0 ? 1 : -1);
        };
        el.addEventListener('wheel', onWheel, { passive: false });
        return () => el.removeEventListener('wheel', onWheel);
    }, [areaRef, zoomBy]);
    return { zoom, pan, userZoomed, fit, zoomBy, setPan, release };
}
