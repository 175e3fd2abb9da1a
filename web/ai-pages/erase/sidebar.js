export function eraseSidebarButtons(s) {
    const free = !s.running && !s.busy;
    const counting = s.stats.processing > 0 && s.stats.total > 1;
    return {
        current: {
            label: s.hasResult ? '导出当前图片' : '消除并导出图片',
            title: s.hasResult
                ? '直接保存当前消除结果（不用重新消除）'
                : s.hasMask
                    ? '尚未消除：将先消除当前图片，再按导出设置保存'
                    : '还没有画蒙版：请先在图片上涂抹或框选要消除的区域',
            enabled: free && (s.hasResult || s.hasMask),
        },
        all: {
            label: counting ? `消除中 ${Math.min(s.stats.completed + 1, s.stats.total)}/${s.stats.total}` : '同位置批量处理',
            title: s.hasMask ? '用当前蒙版对图库里所有图做同位置 AI 消除' : '还没有画蒙版：请先在图片上涂抹或框选要消除的区域（批量会对所有图应用同一位置）',
            enabled: free && s.hasMask && s.imageCount > 0,
        },
    };
}
