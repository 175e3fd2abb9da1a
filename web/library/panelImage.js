export function toPanelImage(image) {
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
