import { jsxs as _jsxs, jsx as _jsx } from "react/jsx-runtime";
// The batch confirmation of the erase page.
import { AiDialog } from '../../shared/ui/DownloadDialog';
const TIPS = ['处理可能耗时较长（与图片数量、尺寸成正比）', '处理完的结果按「导出设置」自动保存（命名方式 / 导出位置）', '模型全程本地运行，图片不会上传'];
export function EraseBatchDialog({ count, onCancel, onStart }) {
    return (_jsxs(AiDialog, { title: "\u6279\u91CF AI \u6D88\u9664", tips: TIPS, startLabel: "\u5F00\u59CB\u6279\u91CF", onCancel: onCancel, onStart: onStart, children: [_jsxs("p", { children: ["\u5C06\u4F7F\u7528\u5F53\u524D\u8499\u7248\u5BF9\u56FE\u5E93\u91CC\u7684 ", count, " \u5F20\u56FE\u9010\u5F20\u505A AI \u6D88\u9664\u3002"] }), _jsx("p", { children: "\u6BCF\u5F20\u56FE\u6309\u76F8\u540C\u4F4D\u7F6E\u5957\u7528\u8499\u7248\uFF08\u4E0D\u540C\u5C3A\u5BF8\u81EA\u52A8\u7B49\u6BD4\u7F29\u653E\uFF09\u3002" })] }));
}
