import { jsx as _jsx, Fragment as _Fragment, jsxs as _jsxs } from "react/jsx-runtime";
import { ExportSettingsPanel } from '../../library';
import { MODIFIER_DEFAULT_SUFFIX } from '../page/panelExport';
import { BorderSection } from './sections/BorderSection';
import { EdgeTrimSection } from './sections/EdgeTrimSection';
import { FilterSection } from './sections/FilterSection';
import { RectifySection } from './sections/RectifySection';
import { RotateSection } from './sections/RotateSection';
import { SizeModeSection } from './sections/SizeModeSection';
export function ImageModifierPanel(p) {
    const onChange = (key, value) => p.onConfigChange({ [key]: value });
    const { config } = p;
    return (_jsxs("div", { className: "watermark-configurator image-modifier-configurator", children: [p.panel === 'rotate' ? (_jsxs(_Fragment, { children: [_jsx(RotateSection, { config: config, onChange: onChange }), _jsx(RectifySection, { perspectiveMode: p.perspectiveMode, perspectiveStyle: p.perspectiveStyle, autoDetectState: p.autoDetectState, onAutoDetect: p.onAutoDetectCorners, onEnterPerspective: p.onEnterPerspective, onEnterSkew: p.onEnterSkew, onExitPerspective: p.onExitPerspective, onResetCorners: () => onChange('perspectiveCorners', undefined) }), _jsx(EdgeTrimSection, { config: config, onChange: onChange, imageSrc: p.presetSampleSrc })] })) : null, p.panel === 'size' ? (_jsxs(_Fragment, { children: [_jsx(SizeModeSection, { config: config, onChange: onChange }), _jsx(BorderSection, { config: config, onChange: onChange })] })) : null, p.panel === 'filter' ? _jsx(FilterSection, { config: config, onChange: onChange, presetSampleSrc: p.presetSampleSrc }) : null, _jsx("section", { className: "im-section export-settings-pinned", children: _jsx(ExportSettingsPanel, { mode: "inline", title: "\u5BFC\u51FA\u8BBE\u7F6E", value: p.exportSettings, onChange: p.onExportSettingsChange, defaultSuffix: MODIFIER_DEFAULT_SUFFIX, originalFormat: p.originalFormat, onPickFolder: p.onPickFolder }) })] }));
}
