// The export's host in the app: the folder dialog, the atomic file write
// and the DOCX packer, whose library is fetched at the first DOCX export.
import { dialog, isNativeShell } from '../../framework';
import { writeOutputFile } from '../../library';
import type * as DocxPacker from './docx';
import type { OcrDocxItem, OcrExportHost } from './export';

let docxModule: Promise<typeof DocxPacker> | null = null;

/** The DOCX chunk, loaded once; a failed load is tried again next time. */
export function loadDocxPacker(): Promise<typeof DocxPacker> {
  if (!docxModule) {
    const loading = import('./docx');
    docxModule = loading;
    loading.catch(() => {
      if (docxModule === loading) docxModule = null;
    });
  }
  return docxModule;
}

export const askOcrFolder = () => dialog.open({ directory: true, multiple: false, title: '选择文件夹' });

export function ocrExportHost(): OcrExportHost {
  return {
    isNative: isNativeShell(),
    askFolder: askOcrFolder,
    write: (bytes, fileName, fullPath) => writeOutputFile(bytes, fileName, fullPath),
    buildDocx: async (items: readonly OcrDocxItem[], headings: boolean) => (await loadDocxPacker()).buildOcrDocx(items, headings),
  };
}

/** The alert of a folder dialog that cannot be used. */
export function showOcrAlert(text: string): void {
  dialog.message(text, { title: 'Velmora', kind: 'info' }).catch(() => window.alert(text));
}
