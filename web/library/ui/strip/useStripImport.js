import { useCallback } from 'react';
import { dialog } from '../../../framework';
import { ACCEPTED_IMAGE_EXTENSIONS, importBrowserFiles, importDiskPaths, listFolderImages } from '../../importer';
function errorText(err) {
    if (err instanceof Error)
        return err.message;
    return typeof err === 'string' ? err : String(err);
}
function showAlert(text) {
    try {
        window.alert(text);
    }
    catch {
        // No alert box available: the console line before it already tells.
    }
}
/** Picking files and folders (native dialogs, or the page's file input outside the app). */
export function useStripImport(store, native, fileInputRef) {
    const pickImages = useCallback(async () => {
        if (!native) {
            fileInputRef.current?.click();
            return;
        }
        try {
            const answer = await dialog.open({
                multiple: true,
                title: '选择图片',
                filters: [{ name: '图片', extensions: [...ACCEPTED_IMAGE_EXTENSIONS] }],
            });
            const paths = typeof answer === 'string' ? [answer] : Array.isArray(answer) ? answer.filter((p) => typeof p === 'string') : [];
            if (paths.length > 0)
                await importDiskPaths(paths, store);
        }
        catch (err) {
            console.error('选择图片失败:', err);
            showAlert(`选择图片时发生错误：${errorText(err)}`);
        }
    }, [native, store, fileInputRef]);
    const pickFolder = useCallback(async () => {
        try {
            const answer = await dialog.open({ directory: true, multiple: false, title: '选择文件夹' });
            const folder = typeof answer === 'string' ? answer : Array.isArray(answer) && typeof answer[0] === 'string' ? answer[0] : null;
            if (!folder)
                return;
            const paths = await listFolderImages(folder);
            await importDiskPaths(paths, store);
        }
        catch (err) {
            console.error('选择文件夹失败:', err);
            showAlert(`选择文件夹时发生错误：${errorText(err)}`);
        }
    }, [store]);
    const onFileInput = useCallback((input) => {
        const files = input.files ? Array.from(input.files) : [];
        input.value = '';
        if (files.length > 0)
            void importBrowserFiles(files, store);
    }, [store]);
    return { pickImages, pickFolder, onFileInput };
}
