import { useRef, type RefObject } from 'react';
import type { PageHandleMap } from '../common';

/** One reference per page, each typed with that page's own handle. */
export type PageHandles = { [K in keyof PageHandleMap]: RefObject<PageHandleMap[K] | null> };

/** The order in which the reset visits the pages. */
export const HANDLE_ORDER: readonly (keyof PageHandles)[] = [
  'watermark',
  'imageModifier',
  'collage',
  'annotation',
  'freeCanvas',
  'exif',
  'upscale',
  'aiRemove',
  'ocr',
];

export function usePageHandles(): PageHandles {
  return {
    watermark: useRef(null),
    imageModifier: useRef(null),
    collage: useRef(null),
    annotation: useRef(null),
    freeCanvas: useRef(null),
    exif: useRef(null),
    upscale: useRef(null),
    aiRemove: useRef(null),
    ocr: useRef(null),
  };
}
