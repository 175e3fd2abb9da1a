// The three panels' export settings: loaded once (with the fallback to the
// page's shared record), saved on every change, put back to the defaults by
// "重置初始化", and the shown panel's record pushed into the configuration
// and the provider's naming.
import { useCallback, useEffect, useRef, useState } from 'react';
import { RESET_EVENT } from '../../common/storage';
import { commands } from '../../framework';
import { defaultExportSettings, saveExportSettings } from '../../library/model';
import { MODIFIER_PANELS } from './effectiveConfig';
import { PANEL_EXPORT_KEY, loadPanelExportSettings, runSettingsOf } from './panelExport';
const loadAll = () => ({ rotate: loadPanelExportSettings('rotate'), size: loadPanelExportSettings('size'), filter: loadPanelExportSettings('filter') });
export function usePanelExportSettings(panel, dispatch) {
    const [records, setRecords] = useState(loadAll);
    const loaded = useRef(records);
    useEffect(() => {
        for (const p of MODIFIER_PANELS) {
            // The loaded records are not written back until they change.
            if (records[p] !== loaded.current[p])
                saveExportSettings(PANEL_EXPORT_KEY[p], records[p]);
        }
        loaded.current = records;
    }, [records]);
    useEffect(() => {
        const reset = () => setRecords({ rotate: { ...defaultExportSettings }, size: { ...defaultExportSettings }, filter: { ...defaultExportSettings } });
        window.addEventListener(RESET_EVENT, reset);
        return () => window.removeEventListener(RESET_EVENT, reset);
    }, []);
    const active = records[panel];
    useEffect(() => {
        const run = runSettingsOf(active);
        dispatch({ type: 'applyExportFormat', format: run.format, quality: run.quality });
        dispatch({ type: 'processing/set', field: 'fileNameMode', value: run.fileNameMode });
        dispatch({ type: 'processing/set', field: 'customSuffix', value: run.customSuffix });
        dispatch({ type: 'processing/set', field: 'outputFolder', value: run.outputFolder });
    }, [active, dispatch]);
    const change = useCallback((patch) => setRecords((r) => ({ ...r, [panel]: { ...r[panel], ...patch } })), [panel]);
    const pickFolder = useCallback(async () => {
        try {
            const folder = await commands.selectOutputFolder();
            if (folder)
                change({ outputFolder: folder });
        }
        catch (err) {
            console.error('[ImageModifierContainer] 选择导出文件夹失败', err);
        }
    }, [change]);
    return { exportSettings: active, changeExportSettings: change, pickFolder };
}
