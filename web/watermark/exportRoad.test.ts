// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { WatermarkLayer } from './layers';
import { hasManualInfoCardEdits } from './exportRoad';

const photo = { exifDateTime: '2024-05-01 10:20:30', exifAltitude: 12.4, exifLatitude: 30.5, exifLongitude: 120.25 };
const layer = (id: string, text: string): WatermarkLayer => ({
  id: 'l',
  visible: true,
  type: 'infoCard',
  infoCard: { lines: [{ id, label: id, text, enabled: true }] },
});

describe('hasManualInfoCardEdits', () => {
  it.each([
    ['the photo\'s own time', 'time', '2024-05-01 10:20', photo, false],
    ['a typed time', 'time', '2024-05-01 10:21', photo, true],
    ['a blank time', 'time', '   ', photo, false],
    ['a time when the photo has none', 'time', 'whatever', {}, false],
    ['the photo\'s altitude', 'altitude', '12 米', photo, false],
    ['a typed altitude', 'altitude', '13 米', photo, true],
    ['typed coordinates', 'coords', '纬度：1 经度：2', photo, true],
    ['coordinates without longitude', 'coords', '纬度：1 经度：2', { exifLatitude: 1 }, false],
    ['another line', 'weather', '晴', photo, false],
  ])('%s', (_label, id, text, image, expected) => {
    expect(hasManualInfoCardEdits(undefined, [layer(id, text)], image)).toBe(expected);
  });

  it('reads the single config too', () => {
    expect(hasManualInfoCardEdits({ type: 'infoCard', infoCard: { lines: [{ id: 'time', label: '', text: 'x', enabled: true }] } }, [], photo)).toBe(true);
  });
});
