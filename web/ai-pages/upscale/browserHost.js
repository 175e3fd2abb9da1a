import { commands, dialog, encodeImage, encodeImageToFile, isNativeShell } from '../../framework';
import { downloadBlob, loadExportSettings, saveExportSettings } from '../../library';
/** An alert that never blocks the page: the native message box in the app. */
export function showAlert(text) {
    if (isNativeShell()) {
        dialog.message(text, { title: 'Velmora', kind: 'info' }).catch(() => window.alert(text));
        return;
    }
    window.alert(text);
}
export function createFlowHost(upscale, report, onSettingsSaved) {
    return {
        native: isNativeShell(),
        upscale,
        encode: (source, type, quality, opaque) => encodeImage(source, type, quality, { opaque }),
        encodeToFile: async (source, type, quality, path, opaque) => {
            await encodeImageToFile(source, type, quality, path, { opaque });
        },
        write: async (bytes, path) => {
            const written = await commands.writeFileContent(path, bytes);
            if (written !== true)
                throw new Error(`写入失败：${path}`);
        },
        saveDialog: (fileName, filterName, extension) => dialog.save({ defaultPath: fileName, filters: [{ name: filterName, extensions: [extension] }] }),
        download: (bytes, fileName, type) => downloadBlob(bytes, fileName, type),
        selectFolder: async () => {
            const answer = await dialog.open({ directory: true, multiple: false });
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
