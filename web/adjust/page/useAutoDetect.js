// The "自动校正" button: runs the detection on the selected picture and, on
// success, enters the framing mode with the detected corners remembered.
import { useCallback, useState } from 'react';
import { yieldFramesRaced } from './outside';
import { normalizeRotation } from '../engine/config';
import { ImageModifier } from '../engine/ImageModifier';
import { AUTO_DETECT_IDLE, AUTO_TEXTS, AutoDetectFailure, docCornerDetector, runAutoDetect } from './autoStraighten';
function loadElement(url) {
    return new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = () => reject(new Error(AUTO_TEXTS.loadFailed));
        img.src = url;
    });
}
export function useAutoDetect(selected, config, onFound) {
    const [state, setState] = useState(AUTO_DETECT_IDLE);
    const run = useCallback(async () => {
        const corners = await runAutoDetect({
            async loadPicture() {
                if (!selected)
                    throw new AutoDetectFailure(AUTO_TEXTS.noSelection);
                const loaded = selected.originalImage?.complete && selected.originalImage.naturalWidth ? selected.originalImage : null;
                if (!loaded && !selected.objectUrl)
                    throw new AutoDetectFailure(AUTO_TEXTS.notLoaded);
                const img = loaded ?? (await loadElement(selected.objectUrl));
                return { picture: img, width: img.naturalWidth, height: img.naturalHeight };
            },
            rotation: normalizeRotation(config.rotation),
            rotate: (p, w, h, angle) => ImageModifier.getRotatedSource(p, w, h, angle),
            detector: docCornerDetector(),
            yieldToScreen: () => yieldFramesRaced(80),
            onState: setState,
        });
        if (corners)
            onFound(corners);
    }, [selected, config.rotation, onFound]);
    const clear = useCallback(() => setState(AUTO_DETECT_IDLE), []);
    return { autoDetectState: state, runAutoDetect: run, clearAutoDetect: clear };
}
