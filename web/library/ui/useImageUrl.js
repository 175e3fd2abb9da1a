// A full-size address of one image for as long as a component shows it. A
// photo on disk is read when the image (or its file) changes and let go when
// the component stops showing it, so a page never keeps photos it no longer
// shows.
import { useEffect, useRef, useState } from 'react';
import { acquireImageUrl } from '../imageBytes';
export function useImageUrl(image) {
    const [shown, setShown] = useState(null);
    const objectUrl = image?.objectUrl ?? '';
    // The record changes with every capture-data update; its bytes only with the address.
    const key = image && objectUrl ? `${objectUrl}\n${image.path ?? ''}` : '';
    const latest = useRef(image);
    latest.current = image;
    useEffect(() => {
        const target = latest.current;
        if (!key || !target)
            return undefined;
        let live = true;
        let release = null;
        acquireImageUrl(target).then((lease) => {
            if (!live) {
                lease.release();
                return;
            }
            release = lease.release;
            setShown({ key, url: lease.url });
        }, (err) => console.error(`读取图片失败 ${target.name}:`, err));
        return () => {
            live = false;
            release?.();
        };
    }, [key]);
    return shown && shown.key === key ? shown.url : null;
}
