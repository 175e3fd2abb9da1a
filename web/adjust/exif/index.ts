// The EXIF editor: its provider (mounted above the page switch), the page and
// the reading and writing functions.
export { ExifProvider, useExifContext, useOptionalExifContext, type ExifContextValue } from './ExifProvider';
export { ExifContainer, ExifHeaderButtons, type ExifContainerProps, type ExifHandle } from './ui/ExifContainer';
export { ModifyArea, type ModifyAreaProps } from './ui/ModifyArea';
export {
  readExifFields,
  writeExifToBytes,
  decimalToDmsRationals,
  isJpegBytes,
  formatLatLon,
  type ExifFields,
  type ExifEdits,
  type WriteExifOptions,
} from './engine/exifService';
export { captureMetaToImageFields } from '../../library';
export { convertToJpeg } from './io';
