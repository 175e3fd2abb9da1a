// The messages the kernel workers understand and the function that answers
// them. It runs inside each worker and, in tests, in-process: the pool's
// banding is checked in Node against the single-thread kernels.
import { adjustRange, blurRowsHorizontal, blurRowsVertical, type AdjustParams } from './adjustments';
import { warpRows } from './homography';

export type KernelRequest =
  | {
      op: 'warp';
      id: number;
      /** Source rows [srcRow0, srcRow0 + srcRows). */
      src: ArrayBuffer;
      srcRow0: number;
      srcRows: number;
      width: number;
      height: number;
      coeffs: number[];
      dst: ArrayBuffer;
      row0: number;
      row1: number;
    }
  | {
      op: 'adjust';
      id: number;
      /** rows × width pixels; the colour steps run in place. */
      src: ArrayBuffer;
      dst: ArrayBuffer;
      width: number;
      rows: number;
      params: AdjustParams | null;
      /** When above 0 the horizontal blur pass follows into dst. */
      radius: number;
    }
  | {
      op: 'blurV';
      id: number;
      src: ArrayBuffer;
      srcRow0: number;
      dst: ArrayBuffer;
      width: number;
      height: number;
      row0: number;
      row1: number;
      radius: number;
    };

export interface KernelReply {
  id: number;
  /** False when a warp needed source rows outside its window. */
  ok: boolean;
  /** Which of the two buffers holds the band's result. */
  result: 'src' | 'dst';
  src: ArrayBuffer;
  dst: ArrayBuffer;
  error?: string;
}

export interface KernelScratch {
  sums: Float64Array;
}

export function newScratch(): KernelScratch {
  return { sums: new Float64Array(0) };
}

function view(buf: ArrayBuffer, pixels: number): Uint8ClampedArray {
  return new Uint8ClampedArray(buf, 0, pixels * 4);
}

export function runKernel(req: KernelRequest, scratch: KernelScratch): KernelReply {
  const base = { id: req.id, src: req.src, dst: req.dst };
  try {
    switch (req.op) {
      case 'warp': {
        const ok = warpRows(
          view(req.src, req.srcRows * req.width),
          req.srcRow0,
          req.srcRows,
          req.width,
          req.height,
          req.coeffs,
          view(req.dst, (req.row1 - req.row0) * req.width),
          req.row0,
          req.row1,
        );
        return { ...base, ok, result: 'dst' };
      }
      case 'adjust': {
        const n = req.rows * req.width;
        const src = view(req.src, n);
        if (req.params) adjustRange(src, 0, n, req.params);
        if (req.radius > 0) {
          blurRowsHorizontal(src, view(req.dst, n), req.width, req.rows, req.radius);
          return { ...base, ok: true, result: 'dst' };
        }
        return { ...base, ok: true, result: 'src' };
      }
      case 'blurV': {
        if (scratch.sums.length < req.width * 4) scratch.sums = new Float64Array(req.width * 4);
        const srcRows = req.src.byteLength / (req.width * 4);
        blurRowsVertical(
          new Uint8ClampedArray(req.src, 0, Math.floor(srcRows) * req.width * 4),
          req.srcRow0,
          view(req.dst, (req.row1 - req.row0) * req.width),
          req.width,
          req.height,
          req.row0,
          req.row1,
          req.radius,
          scratch.sums,
        );
        return { ...base, ok: true, result: 'dst' };
      }
    }
  } catch (err) {
    return { ...base, ok: false, result: 'dst', error: String(err) };
  }
}
