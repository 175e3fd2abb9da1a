// Draws a picture into a canvas element of the page, at most `maxSide` on
// its longer side; `version` redraws a picture changed in place.
import { useEffect } from 'react';
export function useDrawn(canvasRef, from, maxSide = Infinity, version = 0) {
    useEffect(() => {
        const c = canvasRef.current;
        if (!c)
            return;
        if (!from || from.width === 0) {
            c.width = 0;
            c.height = 0;
            return;
        }
        const k = Math.min(1, maxSide / Math.max(from.width, from.height));
        const w = Math.max(1, Math.round(from.width * k));
        const h = Math.max(1, Math.round(from.height * k));
        if (c.width !== w || c.height !== h) {
            c.width = w;
            c.height = h;
        }
        const g = c.getContext('2d');
        if (!g)
            return;
        g.clearRect(0, 0, w, h);
        g.drawImage(from, 0, 0, w, h);
    }, [canvasRef, from, maxSide, version]);
}
