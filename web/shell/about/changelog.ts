// Velmora's own release history, newest first. Items are small built-in
// HTML fragments (a bold lead-in and one sentence).

export interface ChangelogSection {
  title: string;
  items: string[];
}

export interface ChangelogEntry {
  version: string;
  date: string;
  intro?: string;
  sections: ChangelogSection[];
}

export const changelogData: ChangelogEntry[] = [
  {
    version: 'v1.5.2',
    date: '2026年11月4日',
    intro: '这一版专注于稳定性与细节打磨，让批量处理上千张照片时同样安心。',
    sections: [
      {
        title: '改进',
        items: [
          '<b>批量导出更稳</b>：失败的图片会单独列出并可一键复制失败原因，其余图片照常完成。',
          '<b>更新更安全</b>：安装包下载后先校验签名，校验不通过的文件会被立即删除。',
          '<b>首次启动提示</b>：新增匿名统计说明横幅，清楚告知发送了哪些信息。',
        ],
      },
      {
        title: '修复',
        items: [
          '<b>小屏幕窗口</b>：在较小的屏幕上启动时窗口会自动缩放并居中，不再超出屏幕。',
          '<b>长文件名</b>：修复了极长的文件名在图片库中显示错位的问题。',
        ],
      },
    ],
  },
  {
    version: 'v1.5.1',
    date: '2026年9月18日',
    sections: [
      {
        title: '改进',
        items: [
          '<b>接力处理</b>：处理结果可以直接接力到下一个功能页继续编辑，无需重新导入。',
          '<b>预览背景</b>：预览区可在黑白格子与浅灰底之间切换，透明图片看得更清楚。',
        ],
      },
      { title: '修复', items: ['<b>EXIF 编辑</b>：修复了部分相机的拍摄时间读取为空的问题。'] },
    ],
  },
  {
    version: 'v1.5.0',
    date: '2026年8月2日',
    intro: '1.5 带来了本地 AI 工具，所有模型都在你的电脑上运行，图片不会离开本机。',
    sections: [
      {
        title: '新功能',
        items: [
          '<b>无损放大</b>：使用本地模型将图片放大 4 倍，细节更清晰。',
          '<b>AI 消除</b>：涂抹即可去除画面中的杂物、路人和文字。',
          '<b>智能抠图</b>：一键去除背景，导出透明 PNG。',
          '<b>OCR 识别</b>：识别图片中的文字，可导出为文本、Markdown 或 Word 文档。',
        ],
      },
    ],
  },
  {
    version: 'v1.4.0',
    date: '2026年6月10日',
    sections: [
      {
        title: '新功能',
        items: [
          '<b>自由画布</b>：在画布上自由组合图片、文字、形状与连接线，支持撤销与小地图。',
          '<b>尺寸标注</b>：自由画布新增尺寸线，适合制作说明图。',
        ],
      },
    ],
  },
  {
    version: 'v1.3.0',
    date: '2026年4月21日',
    sections: [
      {
        title: '新功能',
        items: [
          '<b>图片批注</b>：用带编号的点、框、椭圆和箭头标记图片，并自动生成图例。',
          '<b>图例排版</b>：图例可放在图片右侧或下方，引线自动避让。',
        ],
      },
    ],
  },
  {
    version: 'v1.2.0',
    date: '2026年3月5日',
    sections: [
      {
        title: '新功能',
        items: [
          '<b>拼图设计</b>：内置多种拼图模板，可调整间距、圆角与单元格比例。',
          '<b>分图功能</b>：将一张图切成九宫格等多块，可整体或逐块导出。',
        ],
      },
    ],
  },
  {
    version: 'v1.1.0',
    date: '2026年1月22日',
    sections: [
      {
        title: '新功能',
        items: [
          '<b>打卡水印</b>：信息卡片水印可显示时间、地点与拍摄参数。',
          '<b>多图层水印</b>：最多 10 个水印图层自由叠加，整套保存为预设。',
          '<b>滤镜与边框</b>：新增滤镜预设、边缘裁切与圆角边框。',
        ],
      },
    ],
  },
  {
    version: 'v1.0.1',
    date: '2025年12月12日',
    sections: [{ title: '修复', items: ['<b>中文字体</b>：修复了部分系统字体在水印中显示为方框的问题。'] }],
  },
  {
    version: 'v1.0.0',
    date: '2025年11月28日',
    intro: 'Velmora 的第一个版本：一个轻量、离线、可以批量处理照片的小工具。',
    sections: [
      {
        title: '首发功能',
        items: [
          '<b>文字与图片水印</b>：九宫格定位、平铺与自定义位置，支持透明度与旋转。',
          '<b>图片调整</b>：旋转、矫正、裁剪与尺寸调整。',
          '<b>批量处理</b>：一次处理整个文件夹，导出为 PNG、JPEG 或 WebP。',
        ],
      },
    ],
  },
];

export const changelogFooterTexts: [string, string] = [
  '感谢每一位使用 Velmora 的朋友，你们的反馈让它变得更好。遇到问题或有新想法，欢迎在官网或交流群告诉我们。',
  '如果 Velmora 帮你省下了时间，可以点菜单栏的 {HEART} 请作者喝杯咖啡，支持它继续免费更新。',
];
