const isQuarterTurn = (rotation) => {
    const r = ((Math.round(rotation) % 360) + 360) % 360;
    return r === 90 || r === 270;
};
export function outputSize(config, rotated) {
    const { width, height } = config;
    if (config.preserveAspectRatio) {
        if (width && height)
            return { width, height };
        if (width)
            return { width, height: Math.round((width * rotated.height) / rotated.width) };
        if (height)
            return { width: Math.round((height * rotated.width) / rotated.height), height };
        return rotated;
    }
    return { width: width || rotated.width, height: height || rotated.height };
}
export function borderPixels(config, output) {
    if (config.borderWidthUnit === '%' && (config.borderWidthPercent ?? 0) > 0) {
        return Math.round((Math.min(output.width, output.height) * (config.borderWidthPercent ?? 0)) / 100);
    }
    return config.borderWidth;
}
export function displayGeometry(config, sourceWidth, sourceHeight) {
    const rotated = isQuarterTurn(config.rotation) ? { width: sourceHeight, height: sourceWidth } : { width: sourceWidth, height: sourceHeight };
    const cropAdjusting = (config.mode === 'crop' && !config.preserveAspectRatio) || config.mode === 'freeCrop';
    if (cropAdjusting)
        return { rotated, picture: rotated, total: rotated, offset: { x: 0, y: 0 }, cropAdjusting };
    const picture = outputSize(config, rotated);
    const grow = config.borderEnabled && config.borderMode === 'expand' ? 2 * borderPixels(config, picture) : 0;
    return { rotated, picture, total: { width: picture.width + grow, height: picture.height + grow }, offset: { x: grow / 2, y: grow / 2 }, cropAdjusting };
}
/** Fixed crop: the largest frame of the target aspect in the picture, placed by the offsets (−50..50). */
export function fixedCropFrame(picture, target, xOffset, yOffset) {
    const aspect = (target.width || 1000) / (target.height || 1000);
    let width = picture.width;
    let height = width / aspect;
    if (height > picture.height) {
        height = picture.height;
        width = height * aspect;
    }
    const travelX = picture.width - width;
    const travelY = picture.height - height;
    // Clamped as the image engine clamps its crop, so the frame shows what is cut.
    const place = (travel, offset) => Math.min(travel, Math.max(0, travel / 2 + (travel * offset) / 50));
    return { x: place(travelX, xOffset), y: place(travelY, yOffset), width, height, travelX, travelY };
}
/** Offset for a frame dragged to a position on one axis; kept when the axis has no travel. */
export function offsetForPosition(position, travel, current) {
    if (travel <= 0)
        return current;
    const p = Math.min(travel, Math.max(0, position));
    return Math.round(((50 * (p - travel / 2)) / travel) * 100) / 100;
}
const round4 = (v) => Math.round(v * 10000) / 10000;
/** A free crop region after dragging an edge, a corner or the whole frame by (dx, dy) fractions. */
export function dragCropRegion(start, edge, dx, dy, minW, minH) {
    let { x, y, w, h } = start;
    if (edge === 'move') {
        x = Math.min(1 - w, Math.max(0, x + dx));
        y = Math.min(1 - h, Math.max(0, y + dy));
        return { x: round4(x), y: round4(y), w: round4(w), h: round4(h) };
    }
    if (edge.includes('w')) {
        const nx = Math.min(x + w - minW, Math.max(0, x + dx));
        w += x - nx;
        x = nx;
    }
    if (edge.includes('e'))
        w = Math.min(1 - x, Math.max(minW, w + dx));
    if (edge.includes('n')) {
        const ny = Math.min(y + h - minH, Math.max(0, y + dy));
        h += y - ny;
        y = ny;
    }
    if (edge.includes('s'))
        h = Math.min(1 - y, Math.max(minH, h + dy));
    return { x: round4(x), y: round4(y), w: round4(w), h: round4(h) };
}
