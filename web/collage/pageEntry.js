import { jsx as _jsx } from "react/jsx-runtime";
import { collageNote, SidebarButtons } from '../common/sidebar';
import { CollageContainer } from './CollageContainer';
import { CollageProvider, useOptionalCollageContext } from './CollageProvider';
import { relayCounts } from './exporter';
import { useCollageRunners } from './runners';
function CollagePage({ handles }) {
    return _jsx(CollageContainer, { ref: handles.collage });
}
function CollageSidebar({ handles, run, start }) {
    const collage = useOptionalCollageContext();
    const split = collage?.scope === 'split';
    // The tiles an export would write; 0 while the split has no picture.
    const tiles = collage ? relayCounts(collage.state).origin : 0;
    const empty = split ? tiles === 0 : (collage?.state.images.length ?? 0) === 0;
    const idle = !run.running;
    const button = {
        key: 'current',
        label: split ? `导出分图(${tiles})` : '导出拼图',
        title: empty ? '请先把图片添加到画布' : split ? `按当前模板把这张图拆成 ${tiles} 张分别导出` : '导出拼图（把所有图合成为一张）',
        enabled: idle,
        onClick: () => start('current', 1, async () => collageNote((await handles.collage.current?.handleDownload?.())), {
            log: '[ProcessingSidebar] 导出拼图失败:',
            text: '导出失败',
        }),
    };
    return _jsx(SidebarButtons, { buttons: [button], idle: idle });
}
export const collagePage = {
    page: 'collage',
    label: '拼图拆分',
    icon: 'collage',
    wrapperClass: 'collage-page',
    providers: [CollageProvider],
    Page: CollagePage,
    handles: [{ key: 'collage', resetOrder: 2 }],
    Sidebar: CollageSidebar,
    runners: useCollageRunners,
};
