export function libraryOf(image) {
    return image.library === 'relay' ? 'relay' : 'origin';
}
