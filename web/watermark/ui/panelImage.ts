// The page's image records, as the processing panel takes them.
import type { SharedImage } from '../../library';

export interface PanelImage {
  id: string;
  name: string;
  sourceDir?: string;
  size: number;
  objectUrl: string;
  path: string;
  width?: number;
  height?: number;
  exifDateTime?: string;
  exifAltitude?: number;
  exifLatitude?: number;
  exifLongitude?: number;
  originalImage: HTMLImageElement | null;
  processedImage?: HTMLCanvasElement | OffscreenCanvas;
}

export function toPanelImage(image: SharedImage): PanelImage {
  return {
    id: image.id,
    name: image.name,
    sourceDir: image.sourceDir,
    size: image.size,
    objectUrl: image.objectUrl,
    path: image.path ?? '',
    width: image.width,
    height: image.height,
    exifDateTime: image.exifDateTime,
    exifAltitude: image.exifAltitude,
    exifLatitude: image.exifLatitude,
    exifLongitude: image.exifLongitude,
    originalImage: null,
  };
}
