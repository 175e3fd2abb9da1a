// Page model of the root: which pages exist, what the navigation bar offers
// and which wrapper each page is drawn in.

export type PageKey = 'main' | 'collage' | 'annotation' | 'freeCanvas' | 'upscale' | 'aiRemove' | 'removeBg' | 'ocr' | 'about';
export type MainTab = 'watermark' | 'modify';
export type MainSubMode = 'adjust' | 'exif';
export type AdjustPanel = 'rotate' | 'size' | 'filter';

export type NavIcon = 'watermark' | 'adjust' | 'collage' | 'annotation' | 'canvas' | 'upscale' | 'erase' | 'cutout' | 'ocr';

export interface NavItem {
  label: string;
  page: Exclude<PageKey, 'about'>;
  tab?: MainTab;
  icon: NavIcon;
}

export const NAV_ITEMS: readonly NavItem[] = [
  { label: '添加水印', page: 'main', tab: 'watermark', icon: 'watermark' },
  { label: '图片调整', page: 'main', tab: 'modify', icon: 'adjust' },
  { label: '拼图拆分', page: 'collage', icon: 'collage' },
  { label: '图片批注', page: 'annotation', icon: 'annotation' },
  { label: '自由画布', page: 'freeCanvas', icon: 'canvas' },
  { label: '无损放大', page: 'upscale', icon: 'upscale' },
  { label: 'AI 消除', page: 'aiRemove', icon: 'erase' },
  { label: '智能抠图', page: 'removeBg', icon: 'cutout' },
  { label: 'OCR识别', page: 'ocr', icon: 'ocr' },
];

export function isNavActive(item: NavItem, page: PageKey, tab: MainTab): boolean {
  if (item.page !== page) return false;
  return item.tab === undefined || item.tab === tab;
}

/** Class of the element the page is drawn in; "about" has none. */
export const PAGE_WRAPPER_CLASS: Record<Exclude<PageKey, 'about'>, string> = {
  main: 'cards-grid',
  collage: 'collage-page',
  annotation: 'annotation-page',
  freeCanvas: 'freecanvas-page',
  upscale: 'upscale-page',
  aiRemove: 'airemove-page',
  removeBg: 'airemove-page',
  ocr: 'ocr-page',
};
