import { jsx as _jsx } from "react/jsx-runtime";
// Shows a preview picture at the pixels its box takes on the screen. The
// picture comes as a bitmap already at that size (made off the page's
// thread) and is handed to the canvas as it is: no draw on the page, and
// no paint rescales a large canvas. A zoom that needs other pixels asks for
// a new bitmap; the last one stays shown until it comes.
//
// The canvas is laid out at its own pixel size and scaled to its box by a
// transform, and its edge shadow has no blur: a blurred shadow on a box
// inside the zoomed-out wrapper is blurred at the box's unzoomed size (a
// 6000-pixel photo: about 150 ms of the page's thread each time the canvas
// appeared or changed, whatever its pixels).
import { useEffect, useRef } from 'react';
import { shownPixels } from './previewMath';
export function PreviewCanvas({ picture, style, box, zoom }) {
    const ref = useRef(null);
    const dpr = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    const { width, height } = shownPixels(picture, box, zoom, dpr);
    useEffect(() => {
        let alive = true;
        picture.scaled(width, height).then((bitmap) => {
            const canvas = ref.current;
            const ctx = alive && canvas ? canvas.getContext('bitmaprenderer') : null;
            if (!canvas || !ctx) {
                bitmap.close();
                return;
            }
            canvas.width = bitmap.width;
            canvas.height = bitmap.height;
            ctx.transferFromImageBitmap(bitmap);
        }, 
        // A picture let go meanwhile (a newer one is on its way) leaves the last shown.
        (err) => alive && console.warn('预览图显示失败:', err));
        return () => {
            alive = false;
        };
    }, [picture, width, height]);
    // No pixels until the first bitmap comes (a new canvas would count as 300 × 150).
    const sx = (box.width * dpr) / width;
    const sy = (box.height * dpr) / height;
    const k = (Math.max(sx, sy) * zoom) / 100;
    const laidOut = {
        ...style,
        width: width / dpr,
        height: height / dpr,
        transformOrigin: '0 0',
        transform: `scale(${sx}, ${sy})`,
        // One screen pixel of edge below and around, whatever the zoom.
        boxShadow: `0 ${1 / k}px 0 ${1 / k}px rgba(0, 0, 0, 0.12)`,
    };
    return _jsx("canvas", { ref: ref, className: "preview-picture", width: 0, height: 0, style: laidOut });
}
