// The painted mask: an overlay canvas of the picture's size, the strokes and
// rectangles drawn on it, and the undo stack of its alpha plane.
import { useCallback, useRef, useState } from 'react';
import { context2d } from '../../../imaging/canvas';
import { alphaOf, brushSegment, EMPTY_UNDO, MASK_COLOR, popUndo, pushUndo, rgbaOfPlane } from '../model';
export function useEraseMask(onFlag) {
    const canvasRef = useRef(null);
    const undoRef = useRef(EMPTY_UNDO);
    const [hasMask, setHasMaskState] = useState(false);
    const [undoCount, setUndoCount] = useState(0);
    const setFlag = useCallback((on) => {
        setHasMaskState(on);
        onFlag(on);
    }, [onFlag]);
    const setUndo = (next) => {
        undoRef.current = next;
        setUndoCount(next.snapshots.length);
    };
    const ctx = () => (canvasRef.current ? context2d(canvasRef.current, true) : null);
    const plane = useCallback(() => {
        const c = canvasRef.current;
        const g = ctx();
        if (!c || !g || c.width === 0 || c.height === 0)
            return null;
        return alphaOf(g.getImageData(0, 0, c.width, c.height).data, c.width, c.height);
    }, []);
    const reset = useCallback((width, height) => {
        const c = canvasRef.current;
        if (c) {
            c.width = width;
            c.height = height;
            ctx()?.clearRect(0, 0, width, height);
        }
        setUndo(EMPTY_UNDO);
        setFlag(false);
    }, [setFlag]);
    const snapshot = useCallback(() => {
        const p = plane();
        if (p)
            setUndo(pushUndo(undoRef.current, p));
    }, [plane]);
    const drawSegment = useCallback((from, to, size) => {
        const g = ctx();
        if (!g)
            return;
        const seg = brushSegment(from, to, size);
        g.fillStyle = MASK_COLOR;
        g.strokeStyle = MASK_COLOR;
        if (seg.kind === 'dot') {
            g.beginPath();
            g.arc(seg.at.x, seg.at.y, seg.radius, 0, Math.PI * 2);
            g.fill();
        }
        else {
            g.lineWidth = seg.width;
            g.lineCap = 'round';
            g.lineJoin = 'round';
            g.beginPath();
            g.moveTo(seg.points[0].x, seg.points[0].y);
            for (const p of seg.points.slice(1))
                g.lineTo(p.x, p.y);
            g.stroke();
        }
        setFlag(true);
    }, [setFlag]);
    const fillRect = useCallback((r) => {
        const g = ctx();
        if (!g)
            return;
        g.fillStyle = MASK_COLOR;
        g.fillRect(r.x, r.y, r.w, r.h);
        setFlag(true);
    }, [setFlag]);
    const undo = useCallback(() => {
        const popped = popUndo(undoRef.current);
        const c = canvasRef.current;
        const g = ctx();
        if (!popped || !c || !g)
            return;
        const { restored } = popped;
        if (restored.width === c.width && restored.height === c.height) {
            g.putImageData(new ImageData(rgbaOfPlane(restored), restored.width, restored.height), 0, 0);
        }
        setUndo(popped.state);
        setFlag(popped.hasMask);
    }, [setFlag]);
    const clear = useCallback(() => {
        const c = canvasRef.current;
        if (c)
            ctx()?.clearRect(0, 0, c.width, c.height);
        setUndo(EMPTY_UNDO);
        setFlag(false);
    }, [setFlag]);
    return { canvasRef, hasMask, undoCount, reset, snapshot, drawSegment, fillRect, undo, clear, plane };
}
