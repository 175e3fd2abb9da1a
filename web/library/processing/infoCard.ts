// Info cards in a batch: every photo but the selected one prints its own
// capture data; the user is asked first when they typed card values by hand.
import { refillInfoCardForPhoto } from '../../watermark/infoCard/autofill';
import type { InfoCardConfig } from '../../watermark/infoCard/model';
import type { WatermarkConfig, WatermarkLayer } from '../../watermark/layers';
import { formatAltitude, formatCoords } from '../captureMeta';
import type { PanelImage } from './types';

type CaptureFields = Pick<PanelImage, 'exifDateTime' | 'exifAltitude' | 'exifLatitude' | 'exifLongitude'>;

function expectedTexts(image: CaptureFields): Record<'time' | 'altitude' | 'coords', string | null> {
  const num = (v: number | undefined): v is number => typeof v === 'number' && Number.isFinite(v);
  return {
    time: image.exifDateTime ? image.exifDateTime.slice(0, 16) : null,
    altitude: num(image.exifAltitude) ? formatAltitude(image.exifAltitude) : null,
    coords: num(image.exifLatitude) && num(image.exifLongitude) ? formatCoords(image.exifLatitude, image.exifLongitude) : null,
  };
}

const cardsOf = (config: WatermarkConfig | undefined, layers: readonly WatermarkLayer[]): InfoCardConfig[] =>
  [config?.infoCard, ...layers.map((l) => l.infoCard)].filter((c): c is InfoCardConfig => Boolean(c));

export function hasManualInfoCardEdits(
  config: WatermarkConfig | undefined,
  layers: readonly WatermarkLayer[],
  image: CaptureFields,
): boolean {
  const expected = expectedTexts(image);
  return cardsOf(config, layers).some((card) =>
    (card.lines ?? []).some((line) => {
      if (line.id !== 'time' && line.id !== 'altitude' && line.id !== 'coords') return false;
      const want = expected[line.id];
      const text = line.text.trim();
      return want !== null && text !== '' && text !== want;
    }),
  );
}

function captureOf(image: CaptureFields) {
  return {
    dateTime: image.exifDateTime,
    altitude: image.exifAltitude,
    latitude: image.exifLatitude,
    longitude: image.exifLongitude,
  };
}

/** The layer stack with every info card refilled from this photo's own capture data. */
export function layersForPhoto(layers: readonly WatermarkLayer[], image: CaptureFields): WatermarkLayer[] {
  const meta = captureOf(image);
  return layers.map((layer) =>
    layer.infoCard?.lines ? { ...layer, infoCard: { ...layer.infoCard, lines: refillInfoCardForPhoto(layer.infoCard.lines, meta) } } : layer,
  );
}

export function configForPhoto(config: WatermarkConfig | undefined, image: CaptureFields): WatermarkConfig | undefined {
  if (!config?.infoCard?.lines) return config;
  return { ...config, infoCard: { ...config.infoCard, lines: refillInfoCardForPhoto(config.infoCard.lines, captureOf(image)) } };
}
