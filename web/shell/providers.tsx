// Every page's state provider, outermost first. They sit above the page
// switch, so a page's images and settings survive while another page shows.
// To add one: import it and list it here.
import type { ComponentType, ReactNode } from 'react';
import { ImageModifierProvider } from '../adjust';
import { ExifProvider } from '../adjust/exif';
import { AnnotationProvider } from '../annotation';
import { CollageProvider } from '../collage';
import { RelayProvider, SharedImageProvider, StashProvider } from '../library';
import { WatermarkProvider } from '../watermark/ui';

export type ProviderComponent = ComponentType<{ children: ReactNode }>;

export const APP_PROVIDERS: readonly ProviderComponent[] = [
  // Shared library services first, then one provider per page.
  SharedImageProvider,
  StashProvider,
  RelayProvider,
  WatermarkProvider,
  ExifProvider,
  ImageModifierProvider,
  CollageProvider,
  AnnotationProvider,
];

export function AppProviders({ children, providers = APP_PROVIDERS }: { children: ReactNode; providers?: readonly ProviderComponent[] }) {
  return providers.reduceRight<ReactNode>((inner, Provider) => <Provider>{inner}</Provider>, children);
}
