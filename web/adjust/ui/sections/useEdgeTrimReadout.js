// The automatic trim of the selected picture, measured the way the rotate
// panel's export trims it. A newer request drops an older one.
import { useEffect, useRef, useState } from 'react';
import { ImageModifier } from '../../engine/ImageModifier';
import { trimSubject } from './trimSubject';
function loadImage(src) {
    return new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = () => reject(new Error('图片加载失败'));
        img.src = src;
    });
}
export function useEdgeTrimReadout(config, imageSrc) {
    const [readout, setReadout] = useState({ state: 'none' });
    const element = useRef(null);
    const generation = useRef(0);
    const trim = config.edgeTrim;
    const active = trim.enabled && trim.mode === 'auto' && !!imageSrc;
    const cornersKey = JSON.stringify(config.perspectiveCorners ?? null);
    useEffect(() => {
        const gen = ++generation.current;
        if (!active || !imageSrc)
            return;
        setReadout({ state: 'measuring' });
        const reuse = element.current && element.current.src === new URL(imageSrc, location.href).href && element.current.complete;
        const ready = reuse && element.current ? Promise.resolve(element.current) : loadImage(imageSrc);
        ready
            .then((img) => {
            if (gen !== generation.current)
                return;
            element.current = img;
            const subject = trimSubject(img, img.naturalWidth, img.naturalHeight, config);
            const measure = ImageModifier.measureEdgeTrim(subject.source, subject.width, subject.height, { edgeTrim: trim, mode: 'stretch' });
            setReadout({ state: 'done', measure });
        })
            .catch(() => {
            if (gen === generation.current)
                setReadout({ state: 'none' });
        });
        // eslint-disable-next-line react-hooks/exhaustive-deps -- the geometry is keyed by its values
    }, [active, imageSrc, trim.tolerance, config.rotation, config.perspectiveStyle, cornersKey]);
    return active ? readout : { state: 'none' };
}
