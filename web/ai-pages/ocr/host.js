// The export's host in the app: the folder dialog, the atomic file write
// and the DOCX packer, whose library is fetched at the first DOCX export.
import { dialog, isNativeShell } from '../../framework';
import { writeOutputFile } from '../../library';
let docxModule = null;
/** The DOCX chunk, loaded once; a failed load is tried again next time. */
export function loadDocxPacker() {
    if (!docxModule) {
        const loading = import('./docx');
        docxModule = loading;
        loading.catch(() => {
            if (docxModule === loading)
                docxModule = null;
        });
    }
    return docxModule;
}
export const askOcrFolder = () => dialog.open({ directory: true, multiple: false, title: '选择文件夹' });
export function ocrExportHost() {
    return {
        isNative: isNativeShell(),
        askFolder: askOcrFolder,
        write: (bytes, fileName, fullPath) => writeOutputFile(bytes, fileName, fullPath),
        buildDocx: async (items, headings) => (await loadDocxPacker()).buildOcrDocx(items, headings),
    };
}
/** The alert of a folder dialog that cannot be used. */
export function showOcrAlert(text) {
    dialog.message(text, { title: 'Velmora', kind: 'info' }).catch(() => window.alert(text));
}
