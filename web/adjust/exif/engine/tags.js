// Standard EXIF 2.3 types of the tags the editor writes or adds to a new
// directory. Tags the file already carries keep their own type and bytes;
// this table only types values the editor creates.
import { TYPE_ASCII, TYPE_BYTE, TYPE_RATIONAL, TYPE_SHORT, TYPE_UNDEFINED } from './tiff';
export const TAG_TABLE = {
    '0th': {
        270: { name: 'ImageDescription', type: TYPE_ASCII },
        271: { name: 'Make', type: TYPE_ASCII },
        272: { name: 'Model', type: TYPE_ASCII },
        274: { name: 'Orientation', type: TYPE_SHORT, count: 1 },
        305: { name: 'Software', type: TYPE_ASCII },
        306: { name: 'DateTime', type: TYPE_ASCII, count: 20 },
        315: { name: 'Artist', type: TYPE_ASCII },
        33432: { name: 'Copyright', type: TYPE_ASCII },
    },
    Exif: {
        33437: { name: 'FNumber', type: TYPE_RATIONAL, count: 1 },
        34855: { name: 'ISOSpeedRatings', type: TYPE_SHORT },
        36864: { name: 'ExifVersion', type: TYPE_UNDEFINED, count: 4 },
        36867: { name: 'DateTimeOriginal', type: TYPE_ASCII, count: 20 },
        36868: { name: 'DateTimeDigitized', type: TYPE_ASCII, count: 20 },
        37386: { name: 'FocalLength', type: TYPE_RATIONAL, count: 1 },
        41985: { name: 'CustomRendered', type: TYPE_SHORT, count: 1 },
        41986: { name: 'ExposureMode', type: TYPE_SHORT, count: 1 },
        41987: { name: 'WhiteBalance', type: TYPE_SHORT, count: 1 },
        41988: { name: 'DigitalZoomRatio', type: TYPE_RATIONAL, count: 1 },
        41989: { name: 'FocalLengthIn35mmFilm', type: TYPE_SHORT, count: 1 },
        41990: { name: 'SceneCaptureType', type: TYPE_SHORT, count: 1 },
        41991: { name: 'GainControl', type: TYPE_SHORT, count: 1 },
        41992: { name: 'Contrast', type: TYPE_SHORT, count: 1 },
        41993: { name: 'Saturation', type: TYPE_SHORT, count: 1 },
        41994: { name: 'Sharpness', type: TYPE_SHORT, count: 1 },
        42016: { name: 'ImageUniqueID', type: TYPE_ASCII, count: 33 },
        42033: { name: 'BodySerialNumber', type: TYPE_ASCII },
        42034: { name: 'LensSpecification', type: TYPE_RATIONAL, count: 4 },
        42035: { name: 'LensMake', type: TYPE_ASCII },
        42036: { name: 'LensModel', type: TYPE_ASCII },
        42037: { name: 'LensSerialNumber', type: TYPE_ASCII },
    },
    GPS: {
        0: { name: 'GPSVersionID', type: TYPE_BYTE, count: 4 },
        1: { name: 'GPSLatitudeRef', type: TYPE_ASCII, count: 2 },
        2: { name: 'GPSLatitude', type: TYPE_RATIONAL, count: 3 },
        3: { name: 'GPSLongitudeRef', type: TYPE_ASCII, count: 2 },
        4: { name: 'GPSLongitude', type: TYPE_RATIONAL, count: 3 },
        5: { name: 'GPSAltitudeRef', type: TYPE_BYTE, count: 1 },
        6: { name: 'GPSAltitude', type: TYPE_RATIONAL, count: 1 },
    },
};
/** Directory and tag of each text edit. */
export const TEXT_TAGS = {
    make: ['0th', 271],
    model: ['0th', 272],
    artist: ['0th', 315],
    copyright: ['0th', 33432],
    description: ['0th', 270],
    software: ['0th', 305],
    lensModel: ['Exif', 42036],
};
export const TAG = {
    orientation: 274,
    datetime: 306,
    width: 256,
    height: 257,
    fNumber: 33437,
    iso: 34855,
    exifVersion: 36864,
    datetimeOriginal: 36867,
    datetimeDigitized: 36868,
    focalLength: 37386,
    whiteBalance: 41987,
    gpsVersion: 0,
    gpsLatRef: 1,
    gpsLat: 2,
    gpsLonRef: 3,
    gpsLon: 4,
    gpsAltRef: 5,
    gpsAlt: 6,
};
/** EXIF 2.3, the version a directory this editor creates declares. */
export const NEW_EXIF_VERSION = [0x30, 0x32, 0x33, 0x30];
/** GPS directory version 2.3.0.0. */
export const NEW_GPS_VERSION = [2, 3, 0, 0];
