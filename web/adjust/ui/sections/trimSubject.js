import { isIdentityCorners, normalizeRotation } from '../../engine/config';
import { ImageModifier } from '../../engine/ImageModifier';
export function trimSubject(source, width, height, config) {
    let subject = { source, width, height };
    const angle = normalizeRotation(config.rotation);
    if (angle !== 0) {
        const rotated = ImageModifier.getRotatedSource(source, width, height, angle);
        if (rotated)
            subject = { source: rotated, width: rotated.width, height: rotated.height };
    }
    if (config.perspectiveCorners && !isIdentityCorners(config.perspectiveCorners)) {
        const style = config.perspectiveStyle === 'skew' ? 'skew' : 'rectify';
        const warped = ImageModifier.warpPerspective(subject.source, subject.width, subject.height, config.perspectiveCorners, style);
        if (warped)
            subject = { ...subject, source: warped };
    }
    return subject;
}
