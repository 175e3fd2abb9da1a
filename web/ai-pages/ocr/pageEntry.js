import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
// The OCR page as the shell shows it, and its two sidebar buttons: the
// export of every recognised image and its settings.
import { useEffect, useState } from 'react';
import { SidebarButtons } from '../../common/sidebar';
import { RESET_EVENT } from '../../common/storage';
import { useCurrentLibraryImages } from '../../library';
import { defaultOcrExportSettings, exportOcrResults, ocrExportSettingsRecord } from './export';
import { askOcrFolder, ocrExportHost, showOcrAlert } from './host';
import { OcrProvider, useOptionalOcrContext } from './OcrProvider';
import { ocrExportItems, ocrExportLabel, ocrExportNote, ocrExportTitle } from './sidebarModel';
import { OcrExportDialog } from './ui/OcrExportDialog';
import { OcrPage } from './ui/OcrPage';
function OcrArea({ handles }) {
    return _jsx(OcrPage, { ref: handles.ocr });
}
function OcrSidebar({ run, start }) {
    const ocr = useOptionalOcrContext();
    const images = useCurrentLibraryImages();
    const [settings, setSettings] = useState(() => ocrExportSettingsRecord.load());
    const [dialogOpen, setDialogOpen] = useState(false);
    useEffect(() => {
        const reset = () => setSettings(defaultOcrExportSettings());
        window.addEventListener(RESET_EVENT, reset);
        return () => window.removeEventListener(RESET_EVENT, reset);
    }, []);
    const change = (partial) => setSettings((s) => {
        const next = { ...s, ...partial };
        ocrExportSettingsRecord.save(next);
        return next;
    });
    const pickFolder = async () => {
        try {
            const folder = await askOcrFolder();
            if (typeof folder === 'string' && folder)
                change({ outputFolder: folder });
        }
        catch {
            showOcrAlert('当前环境不支持选择文件夹（仅桌面版可用）');
        }
    };
    const items = ocr ? ocrExportItems(images, ocr.results, ocr.workLines) : [];
    const idle = !run.running;
    const buttons = [
        {
            key: 'current',
            label: ocrExportLabel(settings),
            title: ocrExportTitle(items.length, settings),
            enabled: idle && items.length > 0,
            onClick: () => start('all', items.length, async (progress) => {
                const result = await exportOcrResults(items, settings, ocrExportHost(), progress);
                if (result.folder && result.folder !== settings.outputFolder)
                    change({ outputFolder: result.folder });
                return ocrExportNote(result);
            }, { log: '[ProcessingSidebar] 导出 OCR 文本失败:', text: '导出失败' }),
        },
        { key: 'all', label: '导出设置', title: '设置导出格式、合并方式、命名方式、导出位置', enabled: idle, onClick: () => setDialogOpen(true) },
    ];
    return (_jsxs(_Fragment, { children: [_jsx(SidebarButtons, { buttons: buttons, idle: idle }), dialogOpen && _jsx(OcrExportDialog, { settings: settings, onChange: change, onPickFolder: () => void pickFolder(), onClose: () => setDialogOpen(false) })] }));
}
export const ocrPage = {
    page: 'ocr',
    label: 'OCR识别',
    icon: 'ocr',
    wrapperClass: 'ocr-page',
    providers: [OcrProvider],
    Page: OcrArea,
    handles: [{ key: 'ocr', resetOrder: 8 }],
    Sidebar: OcrSidebar,
};
