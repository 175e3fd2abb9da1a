export const watermarkGuide = {
    title: '水印操作指南',
    items: [
        { heading: '图层', text: '一张图可叠最多 10 层水印，列表上面的层盖在下面的层之上。' },
        { heading: '选择、隐藏、删除', text: '在「水印图层」里点一行切换编辑对象，眼睛按钮隐藏，× 删除。' },
        { heading: '添加与复制', text: '「＋ 添加」新建一层；「复制当前图层」或画框上的复制按钮做一份副本。' },
        { heading: '图层类型', text: '文字、图片和打卡三种，在右侧「水印类型」里切换。' },
        { heading: '预设', text: '「本层预设」保存当前层，「整套预设」保存整套图层搭配。' },
        { heading: '位置与拖动', text: '选九宫格位置、铺满，或直接在预览图上按住画框拖动。' },
        { heading: '微调', text: '方向键移动当前层 1 像素，按住 Shift 移动 10 像素。' },
        { heading: '复制粘贴', text: 'Ctrl+C 复制当前层，Ctrl+V 粘贴，每次粘贴向右下错开一点。' },
        { heading: '导出', text: '在「导出设置」里选格式、命名和位置，再导出当前图或批量处理。' },
    ],
    note: '*建议先预览效果再批量处理*',
};
const sharedItems = [
    { heading: '各页独立', text: '每个调整页只预览和导出自己的效果；要叠加请用接力或暂存。' },
    { heading: '预览操作', text: '滚轮缩放，拖动平移，「原图对比」对照原图。' },
    { heading: '导出图片', text: '在「导出设置」里选格式、命名和位置，再导出一张或全部。' },
];
export const operationGuides = {
    rotate: {
        title: '图片矫正操作指南',
        items: [
            { heading: '旋转', text: '用「左旋 90°」「右旋 90°」「旋转 180°」按直角转正图片，转 90° 时宽高互换。' },
            { heading: '图片矫正', text: '拖动四个角点把拍斜的文档或画面拉正。' },
            { heading: '边缘裁切', text: '自动或手动裁掉图片四周的空白边。' },
            ...sharedItems,
        ],
        note: '*建议不同尺寸图片分批处理*',
    },
    size: {
        title: '尺寸调整操作指南',
        items: [
            { heading: '修改尺寸', text: '按像素或比例设置输出的宽和高。' },
            { heading: '裁剪图片', text: '拖动裁剪框选出要保留的区域。' },
            { heading: '边框设置', text: '给图片加边框、圆角或裁成圆形。' },
            ...sharedItems,
        ],
        note: '*建议不同尺寸图片分批处理*',
    },
    filter: {
        title: '滤镜调整操作指南',
        items: [
            { heading: '滤镜调整', text: '调整亮度、对比度、饱和度等。' },
            { heading: '自定义预设', text: '把常用的参数保存成预设，一键套用。' },
            ...sharedItems,
        ],
        note: '*建议不同尺寸图片分批处理*',
    },
};
