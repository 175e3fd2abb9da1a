import { jsx as _jsx } from "react/jsx-runtime";
import { SidebarButtons } from '../../common/sidebar';
import { useCurrentLibraryImages, useSharedImageSelection } from '../../library';
import { defaultExportHost } from '../shared/exportRoad';
import { releaseCanvas } from '../shared/engines';
import { exportCutout } from './cutout';
import { useRemoveBgRunners } from './runners';
import { RemoveBgPage } from './ui/RemoveBgPage';
import { RemoveBgProvider, useRemoveBgContext } from './ui/RemoveBgProvider';
function RemoveBgSidebar({ run, start }) {
    const images = useCurrentLibraryImages();
    const { selectedImageId } = useSharedImageSelection();
    const { cutout, takeResult, trimTransparent } = useRemoveBgContext();
    const image = images.find((i) => i.id === selectedImageId) ?? null;
    const idle = !run.running;
    const buttons = [
        {
            key: 'current',
            label: '导出当前图片',
            title: cutout ? '保存当前抠图结果（导出位置/命名沿用 AI 消除的导出设置）' : '还没有抠图结果：请先点右上「一键抠图」',
            enabled: idle && !!cutout,
            onClick: () => {
                if (!cutout || !image)
                    return;
                start('current', 1, async () => {
                    // The full-size cut-out is made for this export alone and let go after it.
                    const result = await takeResult();
                    try {
                        return await exportCutout({ result, image, trim: trimTransparent, host: defaultExportHost(image) });
                    }
                    finally {
                        releaseCanvas(result);
                    }
                }, {
                    log: '[ProcessingSidebar] 抠图导出失败:',
                    text: '导出失败',
                });
            },
        },
    ];
    return _jsx(SidebarButtons, { buttons: buttons, idle: idle });
}
export const removeBgPage = {
    page: 'removeBg',
    label: '智能抠图',
    icon: 'cutout',
    wrapperClass: 'airemove-page',
    providers: [RemoveBgProvider],
    Page: RemoveBgPage,
    handles: [],
    Sidebar: RemoveBgSidebar,
    runners: useRemoveBgRunners,
};
