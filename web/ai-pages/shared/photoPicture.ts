// The selected photo as the AI pages show it: decoded and held whole by the
// preview worker, and handed to the page only at the pixels its box takes on
// the screen. The page keeps no canvas of the photo while it only shows it.
import { loadImageBlob, type SharedImage } from '../../library';
import { MissingPictureError, previewReducer, type PreviewPicture } from '../../watermark/ui';

export interface HeldPhoto {
  picture: PreviewPicture;
  /** The photo's own size, turned as it is shown. */
  width: number;
  height: number;
  release(): void;
}

let lastKey = 0;

export async function holdPhoto(image: SharedImage): Promise<HeldPhoto> {
  const blob = await loadImageBlob(image);
  const reducer = previewReducer();
  const key = `ai-photo:${++lastKey}`;
  // No long side: the whole photo, so a zoom past 100 % still shows its own pixels.
  const info = await reducer.reduce(key, blob, Infinity, null);
  let released = false;
  const scaled = async (w: number, h: number): Promise<ImageBitmap> => {
    try {
      return await reducer.show(key, w, h);
    } catch (e) {
      // A worker started afresh after a failure no longer holds it: decoded again once.
      if (released || !(e instanceof MissingPictureError)) throw e;
      await reducer.reduce(key, blob, Infinity, null);
      return reducer.show(key, w, h);
    }
  };
  return {
    picture: { width: info.width, height: info.height, scaled },
    width: info.photoWidth,
    height: info.photoHeight,
    release() {
      released = true;
      reducer.drop([key]);
    },
  };
}
