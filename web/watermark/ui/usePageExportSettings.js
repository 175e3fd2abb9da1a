// The page's export settings: stored per page, copied into the provider.
import { useCallback, useEffect, useState } from 'react';
import { loadExportSettings, RESET_EVENT, resetExportSettings, saveExportSettings } from '../../library';
import { optionsFromExport } from './pageLogic';
import { useWatermarkContext } from './WatermarkProvider';
export function usePageExportSettings() {
    const ctx = useWatermarkContext();
    const [settings, setSettings] = useState(() => loadExportSettings('watermark'));
    const { setProcessingOptions, setFileNameMode, setCustomSuffix, setOutputFolder } = ctx;
    useEffect(() => {
        setProcessingOptions((prev) => optionsFromExport(settings, prev).processingOptions);
        setFileNameMode(optionsFromExport(settings, ctx.processingOptions).fileNameMode);
        setCustomSuffix(settings.customSuffix);
        setOutputFolder(settings.outputFolder);
        // ctx.processingOptions is not read for the naming
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [settings, setProcessingOptions, setFileNameMode, setCustomSuffix, setOutputFolder]);
    useEffect(() => {
        const onReset = () => resetExportSettings(setSettings);
        window.addEventListener(RESET_EVENT, onReset);
        return () => window.removeEventListener(RESET_EVENT, onReset);
    }, []);
    const update = useCallback((patch) => {
        setSettings((prev) => {
            const next = { ...prev, ...patch };
            saveExportSettings('watermark', next);
            return next;
        });
    }, []);
    return { settings, update };
}
