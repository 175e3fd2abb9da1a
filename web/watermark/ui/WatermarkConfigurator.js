import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The right-hand panel: edits the active layer, and holds the page's export settings at its foot.
import { memo, useEffect, useRef } from 'react';
import { ExportSettingsPanel } from '../../library';
import { applyPhotoAutofill, makeInfoCardForLayer, photoSources } from '../infoCard/autofill';
import { formatAltitude, formatCoords } from '../../library';
import { captureTimeText } from '../infoCard/dates';
import { Section } from './fields';
import { dualColorFields } from './fieldMaps';
import { ImageSection } from './ImageSection';
import { InfoCardSection } from './InfoCardSection';
import { PositionSection } from './PositionSection';
import { TextSection } from './TextSection';
/** Runs the photo fill on the card when the selected photo's capture data changes. */
function usePhotoFill(config, photo, onConfigChange) {
    const key = `${photo.dateTime ?? ''}|${photo.altitude ?? ''}|${photo.latitude ?? ''}|${photo.longitude ?? ''}`;
    const bases = useRef({ key: null });
    const latest = useRef({ config, onConfigChange, photo });
    latest.current = { config, onConfigChange, photo };
    useEffect(() => {
        if (bases.current.key === key)
            return;
        bases.current.key = key;
        const { config: c, photo: p } = latest.current;
        if (c.type !== 'infoCard' || !c.infoCard?.lines)
            return;
        const src = photoSources(p.dateTime || p.altitude !== undefined || p.latitude !== undefined ? p : undefined);
        const result = applyPhotoAutofill(c.infoCard.lines, {
            timeText: src.timeText,
            altText: src.altText,
            coordsText: src.coordsText,
            baseTime: bases.current.time,
            baseAlt: bases.current.alt,
            baseCoords: bases.current.coords,
        });
        bases.current = { key, time: result.appliedTime, alt: result.appliedAlt, coords: result.appliedCoords };
        if (result.changed)
            latest.current.onConfigChange({ infoCard: { ...c.infoCard, lines: result.lines } });
    }, [key]);
}
function TypeSection({ config, onChange, photo, layerId }) {
    const switchToCard = () => {
        if (config.type === 'infoCard')
            return;
        if (config.infoCard) {
            onChange({ type: 'infoCard', ...(config.position === 'tile' ? { position: 'bottom-left', xOffsetPercent: 2, yOffsetPercent: 2 } : {}) });
            return;
        }
        const sources = photo.dateTime
            ? { timeText: captureTimeText(photo.dateTime), altText: photo.altitude !== undefined ? formatAltitude(photo.altitude) : '', coordsText: photo.latitude !== undefined && photo.longitude !== undefined ? formatCoords(photo.latitude, photo.longitude) : '' }
            : photoSources(photo.altitude !== undefined || photo.latitude !== undefined ? photo : undefined);
        onChange({ type: 'infoCard', infoCard: makeInfoCardForLayer(sources, layerId), position: 'bottom-left', xOffsetPercent: 2, yOffsetPercent: 2, rotation: 0 });
    };
    return (_jsxs(Section, { title: "\u6C34\u5370\u7C7B\u578B", children: [config.type !== 'infoCard' && (_jsxs("label", { className: "cfg-check", title: "\u6839\u636E\u56FE\u7247\u660E\u6697\u5EA6\u81EA\u52A8\u8C03\u6574\u5B57\u4F53\u989C\u8272", children: [_jsx("input", { type: "checkbox", checked: !!config.dualColorDetection, onChange: (e) => onChange(dualColorFields(config, e.target.checked)) }), "\u53CC\u8272\u8BC6\u522B"] })), _jsxs("div", { className: "cfg-buttons type-buttons", children: [_jsx("button", { type: "button", className: `cfg-choice${config.type === 'text' ? ' active' : ''}`, onClick: () => onChange({ type: 'text' }), children: "\u6587\u5B57" }), _jsx("button", { type: "button", className: `cfg-choice${config.type === 'image' ? ' active' : ''}`, onClick: () => onChange({ type: 'image' }), children: "\u56FE\u7247" }), _jsx("button", { type: "button", className: `cfg-choice${config.type === 'infoCard' ? ' active' : ''}`, title: "\u6253\u5361\u6C34\u5370\uFF1A\u6309\u573A\u666F\u6392\u4E00\u5F20\u4FE1\u606F\u5361\uFF08\u6253\u5361 / \u5DE1\u5E97 / \u53D1\u8D27 / \u666F\u70B9 / \u7F8E\u98DF / \u722C\u5C71\uFF09", onClick: switchToCard, children: "\u6253\u5361\u6C34\u5370" })] })] }));
}
function WatermarkConfiguratorImpl(props) {
    const { config, onConfigChange } = props;
    const photo = { dateTime: props.baseImageExif, altitude: props.baseImageAltitude, latitude: props.baseImageLatitude, longitude: props.baseImageLongitude };
    usePhotoFill(config, photo, onConfigChange);
    // A card line switched off elsewhere is switched back on: the panel has no control to do that.
    const card = config.infoCard;
    useEffect(() => {
        if (card?.lines?.some((l) => !l.enabled))
            onConfigChange({ infoCard: { ...card, lines: card.lines.map((l) => (l.enabled ? l : { ...l, enabled: true })) } });
    }, [card, onConfigChange]);
    return (_jsxs("div", { className: "watermark-configurator", children: [_jsxs("div", { className: "cfg-scroll", children: [_jsx(TypeSection, { config: config, onChange: onConfigChange, photo: photo, layerId: props.layerScopeId }), config.type === 'text' && _jsx(TextSection, { config: config, onChange: onConfigChange }), config.type === 'image' && _jsx(ImageSection, { config: config, onChange: onConfigChange, photoWidth: props.baseImageSize?.width }), config.type === 'infoCard' && _jsx(InfoCardSection, { config: config, onChange: onConfigChange, layerId: props.layerScopeId, photo: photo }), _jsx(PositionSection, { config: config, onChange: onConfigChange })] }), _jsx("div", { className: "cfg-export", children: _jsx(ExportSettingsPanel, { value: props.exportSettings, onChange: props.onExportSettingsChange, defaultSuffix: "_\u6C34\u5370", originalFormat: props.originalFormat, onPickFolder: props.onPickFolder }) })] }));
}
export const WatermarkConfigurator = memo(WatermarkConfiguratorImpl);
