// The picture the engine trims: the selected picture after its rotation and
// perspective step. Measuring the untouched picture would show the margins
// of the wrong sides after a quarter turn, or margins a rectification removed.
import type { DrawSource } from '../../../imaging/canvas';
import { isIdentityCorners, normalizeRotation, type ImageModifierConfig } from '../../engine/config';
import { ImageModifier } from '../../engine/ImageModifier';

type Geometry = Pick<ImageModifierConfig, 'rotation' | 'perspectiveCorners' | 'perspectiveStyle'>;

export function trimSubject(source: DrawSource, width: number, height: number, config: Geometry): { source: DrawSource; width: number; height: number } {
  let subject = { source, width, height };
  const angle = normalizeRotation(config.rotation);
  if (angle !== 0) {
    const rotated = ImageModifier.getRotatedSource(source, width, height, angle);
    if (rotated) subject = { source: rotated, width: rotated.width, height: rotated.height };
  }
  if (config.perspectiveCorners && !isIdentityCorners(config.perspectiveCorners)) {
    const style = config.perspectiveStyle === 'skew' ? 'skew' : 'rectify';
    const warped = ImageModifier.warpPerspective(subject.source, subject.width, subject.height, config.perspectiveCorners, style);
    if (warped) subject = { ...subject, source: warped };
  }
  return subject;
}
