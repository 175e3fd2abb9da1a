import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { SegToggle } from '../../common';
import { FillPicker } from '../../imaging/ui';
import { useCollageContext } from '../CollageProvider';
import { forgetPictureSource, registerPictureSource } from '../pictureSources';
import { backgroundFill, withBackgroundFill } from '../model/background';
import { isSplit } from '../model/state';
export function BackgroundEditor() {
    const { state, update } = useCollageContext();
    return (_jsxs("div", { className: "collage-bg-editor", children: [_jsx("span", { children: "\u5E95\u8272:" }), _jsx(FillPicker, { value: backgroundFill(state), 
                // The renderer reads pictures from their files: a blob: address cannot be fetched under the page's policy.
                onImageFile: (file, url) => registerPictureSource(url, file), onChange: (fill) => update((s) => {
                    const next = withBackgroundFill(s, fill);
                    if (s.bgImageUrl && s.bgImageUrl !== next.bgImageUrl && s.bgImageUrl.startsWith('blob:')) {
                        URL.revokeObjectURL(s.bgImageUrl);
                        forgetPictureSource(s.bgImageUrl);
                    }
                    return next;
                }) }), state.bgMode === 'image' && !state.bgImageUrl ? _jsx("em", { children: "\u672A\u9009\u56FE\u7247\uFF0C\u9ED8\u8BA4\u65E0\u8272\u900F\u660E" }) : null, isSplit(state) && (state.bgMode === 'gradient' || state.bgMode === 'image') ? (_jsxs("span", { className: "collage-row", title: "\u6BCF\u5757\u5404\u7B97\uFF1A\u6BCF\u5757\u5185\u90E8\u5404\u81EA\u94FA\u4E00\u904D\u6E10\u53D8 / \u56FE\u7247\uFF1B\u6574\u56FE\u4E00\u4E2A\uFF1A\u6309\u6574\u5F20\u539F\u56FE\u7B97\u4E00\u6B21\uFF0C\u6BCF\u5757\u53EA\u663E\u793A\u81EA\u5DF1\u90A3\u4E00\u6BB5", children: ["\u5E95\u8272\u8303\u56F4:", _jsx(SegToggle, { value: state.bgSplitScope, options: [
                            { value: 'perCell', label: '每块各算', title: '每一块各自铺一份完整的渐变 / 底图，块与块互不相干' },
                            { value: 'whole', label: '整图一个', title: '按整张原图算一次，每块只显示自己那一段，拼回去才是一整张' },
                        ], onChange: (bgSplitScope) => update((s) => ({ ...s, bgSplitScope })) })] })) : null] }));
}
