// The EXIF page's export settings, stored under "exif": a change is saved at
// once, the reset puts the defaults back, and the folder comes from the
// system's dialog.
import { useCallback, useEffect, useState } from 'react';
import { commands } from '../../../framework';
import { RESET_EVENT, defaultExportSettings, loadExportSettings, saveExportSettings } from '../../../library';
export function useExifExportSettings(show) {
    const [settings, setSettings] = useState(() => loadExportSettings('exif'));
    const changeSettings = useCallback((patch) => setSettings((s) => {
        const next = { ...s, ...patch };
        saveExportSettings('exif', next);
        return next;
    }), []);
    useEffect(() => {
        const onReset = () => setSettings({ ...defaultExportSettings });
        window.addEventListener(RESET_EVENT, onReset);
        return () => window.removeEventListener(RESET_EVENT, onReset);
    }, []);
    const pickFolder = useCallback(async () => {
        try {
            const folder = await commands.selectOutputFolder();
            if (folder)
                changeSettings({ outputFolder: folder });
        }
        catch (err) {
            console.error('[ExifContainer] 选择导出位置失败:', err);
            show('选择导出位置失败', 'err');
        }
    }, [changeSettings, show]);
    return { settings, changeSettings, pickFolder };
}
