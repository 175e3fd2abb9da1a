// The flows' host in the app: the host encoder (which also writes a known
// path atomically), the file write, the dialogs and the browser download.
import type { BatchStats } from '../../common/pageTypes';
import { commands, dialog, encodeImage, encodeImageToFile, isNativeShell } from '../../framework';
import { downloadBlob, loadExportSettings, saveExportSettings, type SharedImage } from '../../library';
import type { EngineProgress, UpscaledPicture, UpscaleFlowHost } from './flows';

/** An alert that never blocks the page: the native message box in the app. */
export function showAlert(text: string): void {
  if (isNativeShell()) {
    dialog.message(text, { title: 'Velmora', kind: 'info' }).catch(() => window.alert(text));
    return;
  }
  window.alert(text);
}

export function createFlowHost(
  upscale: (image: SharedImage, onProgress?: EngineProgress) => Promise<UpscaledPicture>,
  report: (stats: BatchStats) => void,
  onSettingsSaved?: () => void,
): UpscaleFlowHost {
  return {
    native: isNativeShell(),
    upscale,
    // A result's pixels stay untouched while they are encoded: the host may copy them off the page's thread.
    encode: (source, type, quality, opaque) => encodeImage(source, type, quality, { opaque, lendPixels: true }),
    encodeToFile: async (source, type, quality, path, opaque) => {
      await encodeImageToFile(source, type, quality, path, { opaque, lendPixels: true });
    },
    write: async (bytes, path) => {
      const written = await commands.writeFileContent(path, bytes);
      if (written !== true) throw new Error(`写入失败：${path}`);
    },
    saveDialog: (fileName, filterName, extension) => dialog.save({ defaultPath: fileName, filters: [{ name: filterName, extensions: [extension] }] }),
    download: (bytes, fileName, type) => downloadBlob(bytes, fileName, type),
    selectFolder: async () => {
      const answer: unknown = await dialog.open({ directory: true, multiple: false });
      return typeof answer === 'string' && answer !== '' ? answer : null;
    },
    loadSettings: () => loadExportSettings('upscale'),
    saveSettings: (settings) => {
      saveExportSettings('upscale', settings);
      onSettingsSaved?.();
    },
    report,
    now: () => performance.now(),
  };
}
