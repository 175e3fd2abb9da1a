// Makes the preview's reduced copies (see previewReduce.ts).
import { reducePicture, type ReduceReply, type ReduceRequest } from './previewReduce';

const scope = self as unknown as { onmessage: ((e: MessageEvent<ReduceRequest>) => void) | null; postMessage: (m: ReduceReply, transfer?: Transferable[]) => void };

scope.onmessage = (e) => {
  const { id, blob, longSide, size } = e.data;
  reducePicture(blob, longSide, size, (source, options) => createImageBitmap(source, options ?? {})).then(
    (r) => scope.postMessage({ id, ok: true, bitmap: r.bitmap, width: r.width, height: r.height }, [r.bitmap]),
    (err: unknown) => scope.postMessage({ id, ok: false, error: err instanceof Error ? err.message : String(err) }),
  );
};
