// 44 px thumbnails of every preset over the selected picture, falling back
// to the built-in sample photo and then to the drawn scene.
import { useEffect, useMemo, useRef, useState } from 'react';
import { ImageModifier } from '../../engine/ImageModifier';
import { filterPresets } from '../../engine/presets';
import { filterPresetSampleUrl } from '../../engine/thumbnails';
export const THUMB_SIZE = 44;
function useThumbnailBase(src) {
    const [base, setBase] = useState(null);
    const generation = useRef(0);
    useEffect(() => {
        const gen = ++generation.current;
        const settle = (canvas) => {
            if (gen === generation.current)
                setBase(canvas);
        };
        const sample = () => ImageModifier.prepareThumbnailSource(filterPresetSampleUrl).then(settle, (err) => {
            console.warn('预设缩略图内置样张加载失败，回退示意色块', err);
            settle(null);
        });
        if (!src)
            void sample();
        else
            ImageModifier.prepareThumbnailSource(src).then(settle, (err) => {
                console.warn('预设缩略图底图（当前图片）加载失败，改用内置样张', err);
                return sample();
            });
    }, [src]);
    return base;
}
export function usePresetThumbnails(src, custom) {
    const base = useThumbnailBase(src);
    return useMemo(() => {
        const out = {};
        for (const p of filterPresets)
            out[`b:${p.id}`] = ImageModifier.renderFilterThumbnail(p.values, THUMB_SIZE, base);
        for (const p of custom)
            out[`c:${p.name}`] = ImageModifier.renderFilterThumbnail(p.config, THUMB_SIZE, base);
        return out;
    }, [base, custom]);
}
