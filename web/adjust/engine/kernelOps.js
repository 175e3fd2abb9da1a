// The messages the kernel workers understand and the function that answers
// them. It runs inside each worker and, in tests, in-process: the pool's
// banding is checked in Node against the single-thread kernels.
import { adjustRange, blurRowsHorizontal, blurRowsVertical } from './adjustments';
import { warpRows } from './homography';
export function newScratch() {
    return { sums: new Float64Array(0) };
}
function view(buf, pixels) {
    return new Uint8ClampedArray(buf, 0, pixels * 4);
}
export function runKernel(req, scratch) {
    const base = { id: req.id, src: req.src, dst: req.dst };
    try {
        switch (req.op) {
            case 'warp': {
                const ok = warpRows(view(req.src, req.srcRows * req.width), req.srcRow0, req.srcRows, req.width, req.height, req.coeffs, view(req.dst, (req.row1 - req.row0) * req.width), req.row0, req.row1);
                return { ...base, ok, result: 'dst' };
            }
            case 'adjust': {
                const n = req.rows * req.width;
                const src = view(req.src, n);
                if (req.params)
                    adjustRange(src, 0, n, req.params);
                if (req.radius > 0) {
                    blurRowsHorizontal(src, view(req.dst, n), req.width, req.rows, req.radius);
                    return { ...base, ok: true, result: 'dst' };
                }
                return { ...base, ok: true, result: 'src' };
            }
            case 'blurV': {
                if (scratch.sums.length < req.width * 4)
                    scratch.sums = new Float64Array(req.width * 4);
                const srcRows = req.src.byteLength / (req.width * 4);
                blurRowsVertical(new Uint8ClampedArray(req.src, 0, Math.floor(srcRows) * req.width * 4), req.srcRow0, view(req.dst, (req.row1 - req.row0) * req.width), req.width, req.height, req.row0, req.row1, req.radius, scratch.sums);
                return { ...base, ok: true, result: 'dst' };
            }
        }
    }
    catch (err) {
        return { ...base, ok: false, result: 'dst', error: String(err) };
    }
}
