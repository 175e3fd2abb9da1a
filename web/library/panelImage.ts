// A library image as the processing panel sees it.
import type { PanelImage } from './exportRoad';
import type { SharedImage } from './types';

export function toPanelImage(image: SharedImage): PanelImage {
  return {
    id: image.id,
    name: image.name,
    path: image.path ?? '',
    sourceDir: image.sourceDir,
    size: image.size,
    objectUrl: image.objectUrl,
    sourceBlob: image.sourceBlob,
    exifDateTime: image.exifDateTime,
    exifAltitude: image.exifAltitude,
    exifLatitude: image.exifLatitude,
    exifLongitude: image.exifLongitude,
    originalImage: null,
  };
}
