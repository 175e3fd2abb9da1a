import { jsx as _jsx } from "react/jsx-runtime";
// A placed photo on the on-screen canvas, drawn from a copy sized to what
// the view shows (see previewPictures.ts).
import { forwardRef, useEffect, useImperativeHandle, useRef } from 'react';
import { previewLongSide, usePreviewBitmap } from './previewPictures';
const WHOLE = { x: 0, y: 0, width: 1, height: 1 };
export const PreviewPicture = forwardRef(function PreviewPicture({ url, original, shown, zoom, part = WHOLE, ...rest }, ref) {
    const canvasRef = useRef(null);
    useImperativeHandle(ref, () => canvasRef.current);
    const dpr = typeof window !== 'undefined' ? window.devicePixelRatio || 1 : 1;
    const bitmap = usePreviewBitmap(url, previewLongSide(shown, zoom, dpr, original), original);
    const { x, y, width, height } = part;
    useEffect(() => {
        const canvas = canvasRef.current;
        if (!canvas || !bitmap)
            return;
        const sx = x * bitmap.width;
        const sy = y * bitmap.height;
        const sw = Math.max(1, width * bitmap.width);
        const sh = Math.max(1, height * bitmap.height);
        canvas.width = Math.max(1, Math.round(sw));
        canvas.height = Math.max(1, Math.round(sh));
        const ctx = canvas.getContext('2d');
        if (!ctx)
            return;
        ctx.clearRect(0, 0, canvas.width, canvas.height);
        ctx.drawImage(bitmap, sx, sy, sw, sh, 0, 0, canvas.width, canvas.height);
        canvas.dataset.ready = String(Math.max(bitmap.width, bitmap.height));
    }, [bitmap, x, y, width, height]);
    // Until a copy is ready the element holds no pixels at all (not the default 300 × 150).
    return _jsx("canvas", { ref: canvasRef, width: 1, height: 1, "data-src": url ?? undefined, ...rest });
});
