// The EXIF editor: its provider (mounted above the page switch), the page and
// the reading and writing functions.
export { ExifProvider, useExifContext, useOptionalExifContext } from './ExifProvider';
export { ExifContainer, ExifHeaderButtons } from './ui/ExifContainer';
export { ModifyArea } from './ui/ModifyArea';
export { readExifFields, writeExifToBytes, decimalToDmsRationals, isJpegBytes, formatLatLon, } from './engine/exifService';
export { captureMetaToImageFields } from '../../library';
export { convertToJpeg } from './io';
