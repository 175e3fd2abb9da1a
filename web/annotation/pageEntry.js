import { jsx as _jsx } from "react/jsx-runtime";
import { annotationNote, batchNote, callWithProgress, SidebarButtons } from '../common/sidebar';
import { useCurrentLibraryImages } from '../library';
import { AnnotationContainer } from './ui/AnnotationContainer';
import { AnnotationProvider } from './ui/AnnotationProvider';
import { useAnnotationRunners } from './ui/runners';
function AnnotationPage({ handles, onImagesProcessed }) {
    return _jsx(AnnotationContainer, { ref: handles.annotation, onImagesProcessed: onImagesProcessed });
}
function AnnotationSidebar({ handles, run, start }) {
    const images = useCurrentLibraryImages();
    const hasImages = images.length > 0;
    const idle = !run.running;
    const ref = handles.annotation;
    const buttons = [
        {
            key: 'current',
            label: '导出当前图片',
            title: '导出当前这张图（含批注）',
            enabled: idle && hasImages,
            // "已导出 1 张" only for a written file; a failure shows its reason, a cancel nothing.
            onClick: () => start('current', 1, async () => annotationNote(await ref.current?.handleExport?.()), { log: '[ProcessingSidebar] 导出当前图片失败:', text: '导出失败' }),
        },
        {
            key: 'all',
            label: run.running && run.scope === 'all' ? `导出中 ${run.done}/${run.total}` : '导出带批注图',
            title: '把图片库里所有带批注的图一次性导出到文件夹',
            enabled: idle && hasImages,
            onClick: () => start('all', images.length, async (p) => batchNote((await callWithProgress(ref.current, 'handleExportAll', p)), '已导出'), {
                log: '[ProcessingSidebar] 批量导出失败:',
                text: '导出失败',
            }),
        },
    ];
    return _jsx(SidebarButtons, { buttons: buttons, idle: idle });
}
export const annotationPage = {
    page: 'annotation',
    label: '图片批注',
    icon: 'annotation',
    wrapperClass: 'annotation-page',
    providers: [AnnotationProvider],
    Page: AnnotationPage,
    handles: [{ key: 'annotation', resetOrder: 3 }],
    Sidebar: AnnotationSidebar,
    runners: useAnnotationRunners,
};
