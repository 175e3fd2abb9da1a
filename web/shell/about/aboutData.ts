// What the about page says about Velmora: its feature tags and the feature
// introduction tabs.
import type { IconName } from '../icons';

export const FEATURE_TAGS: { label: string; featured: boolean }[] = [
  { label: '文字水印', featured: false },
  { label: '图片水印', featured: false },
  { label: '打卡水印', featured: true },
  { label: '多图层水印', featured: true },
  { label: '整套预设', featured: false },
  { label: '批量处理', featured: false },
  { label: '系统字体库', featured: false },
  { label: '智能识别', featured: false },
  { label: '接力处理', featured: true },
  { label: '滤镜调整', featured: false },
  { label: '滤镜预设', featured: false },
  { label: '边缘裁切', featured: true },
  { label: '图片调整', featured: false },
  { label: '拼图设计', featured: false },
  { label: '分图功能', featured: false },
  { label: '图片批注', featured: true },
  { label: '自由画布', featured: true },
  { label: 'EXIF 编辑', featured: true },
  { label: '智能抠图', featured: true },
  { label: '图片矫正', featured: true },
  { label: '无损放大', featured: false },
  { label: 'AI 消除', featured: false },
  { label: 'OCR识别', featured: true },
];

export const TECH_TAGS = ['C++20 原生宿主', 'GTK 3', 'WebKitGTK', 'React', 'TypeScript', 'Canvas 渲染', 'WebAssembly', 'ONNX 本地推理', '离线优先'];

export interface FeatureRow {
  icon: IconName;
  title: string;
  text: string;
}

export interface FeatureTab {
  label: string;
  rows: FeatureRow[];
}

const row = (icon: IconName, title: string, text: string): FeatureRow => ({ icon, title, text });

export const FEATURE_TABS: FeatureTab[] = [
  {
    label: '图片水印',
    rows: [
      row('tag', '文字水印', '自定义文字、字体、颜色、描边与阴影，支持渐变填充。'),
      row('image', '图片水印', '把 Logo 或签名图片叠加到照片上，透明区域保持透明。'),
      row('licence', '打卡水印', '信息卡片自动带出拍摄时间、地点与相机参数，多套模板可选。'),
      row('layers', '多图层', '最多 10 个水印图层自由叠加，可单独隐藏、排序与重命名。'),
      row('sparkle', '九宫格定位', '九个锚点一键定位，也可以平铺或拖到任意位置。'),
      row('layers', '整套预设', '把整套图层保存为预设，下次一键套用。'),
      row('sparkle', '透明度与旋转', '精细调节透明度、旋转角度、间距与边距。'),
      row('tag', '系统字体库', '直接使用电脑里已安装的字体，中文字体同样可用。'),
      row('model', '智能识别', '读取照片的拍摄信息，自动填入水印文字。'),
      row('image', '实时预览', '所见即所得，调整参数时预览立即更新。'),
      row('layers', '批量处理', '一次给整批照片加上同一套水印，失败项单独列出。'),
    ],
  },
  {
    label: '图片调整',
    rows: [
      row('sparkle', '旋转与翻转', '任意角度旋转，水平或垂直翻转。'),
      row('licence', '图片矫正', '自动识别文档四角并拉正，翻拍的纸张也能变平整。'),
      row('image', '透视调整', '手动拖动四角校正透视变形。'),
      row('tag', '边缘裁切', '自动裁掉照片四周的纯色边缘。'),
      row('image', '尺寸调整', '按像素或比例缩放，可锁定宽高比。'),
      row('image', '自由裁剪', '常用比例一键裁剪，也可以自由框选。'),
      row('sparkle', '滤镜调整', '亮度、对比度、饱和度、色温等参数细调。'),
      row('layers', '滤镜预设', '保存自己的滤镜组合，随时套用。'),
      row('image', '边框与圆角', '为照片加上边框、圆角或圆形裁切。'),
      row('licence', 'EXIF 编辑', '查看、修改或清除照片的拍摄信息，保护隐私。'),
      row('layers', '批量调整', '同样的调整一次应用到整批照片。'),
    ],
  },
  {
    label: '拼图拆分',
    rows: [
      row('layers', '拼图模板', '内置多种版式，从两张到九宫格一应俱全。'),
      row('image', '拖放排列', '把图片拖进格子，格子之间可以互换。'),
      row('sparkle', '间距与圆角', '调整格子间距、外边距与圆角。'),
      row('tag', '比例调整', '拖动分隔线改变每个格子的大小。'),
      row('image', '画布尺寸', '常用尺寸一键选择，也可以保存自定义尺寸。'),
      row('layers', '分图功能', '把一张图切成多块，适合发九宫格。'),
      row('licence', '逐块导出', '切好的图可整体导出，也可以逐块导出。'),
    ],
  },
  {
    label: '图片批注',
    rows: [
      row('tag', '编号标记', '点、框、椭圆与箭头标记自动编号。'),
      row('licence', '图例列表', '每个标记配一行说明，图例自动排版。'),
      row('layers', '图例位置', '图例可放在图片右侧或下方。'),
      row('sparkle', '引线避让', '引线自动绕开其他标记，画面保持整洁。'),
      row('image', '样式调整', '颜色、线宽、字号随心调整。'),
      row('layers', '复制粘贴', '标记可以复制粘贴，重复标注更省事。'),
      row('licence', '一键导出', '带图例的批注图直接导出为图片。'),
    ],
  },
  {
    label: '自由画布',
    rows: [
      row('layers', '自由组合', '图片、文字与形状在画布上自由摆放。'),
      row('sparkle', '形状工具', '矩形、圆形、线条与箭头随手绘制。'),
      row('tag', '文字编辑', '多行文字、字体与对齐方式随心设置。'),
      row('image', '图片插入', '从图片库拖入，或直接粘贴剪贴板中的图片。'),
      row('layers', '连接线', '连接线跟随元素移动，适合画流程图。'),
      row('licence', '尺寸线', '标注长度与间距，制作说明图更方便。'),
      row('layers', '编组', '多个元素编为一组，一起移动和缩放。'),
      row('sparkle', '对齐吸附', '拖动时自动吸附到边缘和中心线。'),
      row('licence', '撤销重做', '完整的操作历史，随时撤销与重做。'),
      row('image', '小地图', '大画布上用小地图快速定位。'),
      row('tag', '属性面板', '选中元素即可精确调整位置、尺寸与样式。'),
      row('image', '导出画布', '整张画布导出为 PNG、JPEG 或 WebP。'),
    ],
  },
  {
    label: 'AI 工具',
    rows: [
      row('model', '无损放大', '本地模型将图片放大 4 倍，细节更清晰。'),
      row('sparkle', 'AI 消除', '涂抹即可去除杂物、路人与文字。'),
      row('image', '智能抠图', '一键去背景，导出透明 PNG。'),
      row('licence', 'OCR 识别', '识别图片文字，导出为文本、Markdown 或 Word。'),
      row('shield', '完全本地', '模型在你的电脑上运行，图片不会上传。'),
    ],
  },
  {
    label: '通用能力',
    rows: [
      row('layers', '共享图片库', '所有功能页共用一个图片库，导入一次到处可用。'),
      row('sparkle', '接力处理', '一个功能的结果直接接力给下一个功能继续处理。'),
      row('image', '拖放导入', '把图片或文件夹拖进窗口即可导入。'),
      row('licence', '导出设置', '格式、质量与命名方式按功能页分别记住。'),
      row('tag', '命名规则', '保留原名、添加后缀或按规则重命名。'),
      row('layers', '批量处理', '整批照片一次处理，进度与失败项一目了然。'),
      row('image', '输出位置', '保存到原文件旁，或统一保存到指定文件夹。'),
      row('sparkle', '预览背景', '黑白格子与浅灰底两种预览背景随时切换。'),
      row('licence', '错误日志', '出错时自动记录日志，方便排查问题。'),
      row('shield', '离线可用', '除首次下载 AI 模型外，所有功能都能离线使用。'),
      row('cloud', '检查更新', '启动时检查新版本，安装包校验签名后才会打开。'),
      row('tag', '重置初始化', '一键恢复所有功能页的初始设置。'),
    ],
  },
];
