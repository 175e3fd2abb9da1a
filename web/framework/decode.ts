// Full-size decodes of photos on disk by the host (plugin:encoder|decode):
// libjpeg-turbo on the host's worker pool, several at once, straight into
// the reply that crosses the byte channel. The web view's own decoder takes
// over a second per 24 MP photo and barely runs two at a time.
//
// Only JPEG files whose pixels come out exactly as the web view draws them
// are decoded (EXIF orientation applied as `imageOrientation: 'from-image'`
// does); the host refuses the others (another format, CMYK, an embedded
// colour profile the web view converts, damaged data) and the caller decodes
// those itself.
import { invoke } from './bridge';
import type { RgbaPixels } from './encode';

export class DecodeRefused extends Error {
  override name = 'DecodeRefused';
}

/** The upright RGBA pixels of the photo at `filePath`; the buffer is the caller's to transfer. */
export async function decodeImageFile(filePath: string): Promise<RgbaPixels & { data: Uint8Array }> {
  let reply: unknown;
  try {
    reply = await invoke('plugin:encoder|decode', { filePath });
  } catch (err) {
    throw new DecodeRefused(typeof err === 'string' ? err : err instanceof Error ? err.message : String(err));
  }
  const r = (reply ?? {}) as Record<string, unknown>;
  const { width, height, data } = r;
  const side = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v) && v > 0;
  if (!side(width) || !side(height) || !(data instanceof Uint8Array) || data.byteLength !== width * height * 4) {
    throw new DecodeRefused('解码结果无效');
  }
  return { width, height, data };
}
