// Pages whose navigation buttons and sidebar buttons exist before the pages
// themselves: their areas stay empty, and their stored keys are still
// forgotten by "重置初始化". Each moves into its own folder when it lands.
import type { PageEntry } from '../common/pageEntry';

// OCR exports from the sidebar itself; its buttons arrive with the page.
export const ocrPage: PageEntry = {
  page: 'ocr',
  label: 'OCR识别',
  icon: 'ocr',
  wrapperClass: 'ocr-page',
  handles: [{ key: 'ocr', resetOrder: 8 }],
  resetKeys: [['ocr_export_settings', 18]],
};
