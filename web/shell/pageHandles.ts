import { useRef, type RefObject } from 'react';
import type { PageHandle } from '../common';

export interface PageHandles {
  watermark: RefObject<PageHandle | null>;
  imageModifier: RefObject<PageHandle | null>;
  collage: RefObject<PageHandle | null>;
  annotation: RefObject<PageHandle | null>;
  freeCanvas: RefObject<PageHandle | null>;
  exif: RefObject<PageHandle | null>;
  upscale: RefObject<PageHandle | null>;
  aiRemove: RefObject<PageHandle | null>;
  ocr: RefObject<PageHandle | null>;
}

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
    watermark: useRef<PageHandle | null>(null),
    imageModifier: useRef<PageHandle | null>(null),
    collage: useRef<PageHandle | null>(null),
    annotation: useRef<PageHandle | null>(null),
    freeCanvas: useRef<PageHandle | null>(null),
    exif: useRef<PageHandle | null>(null),
    upscale: useRef<PageHandle | null>(null),
    aiRemove: useRef<PageHandle | null>(null),
    ocr: useRef<PageHandle | null>(null),
  };
}
