import { jsx as _jsx } from "react/jsx-runtime";
// The EXIF sub-mode of the "图片调整" tab: the editor embedded and its handle
// for the page, the sidebar and the library's relay and stash (which the
// page's entry hands the library while the EXIF editor is shown).
import { useEffect, useImperativeHandle, useRef } from 'react';
import { exposeForAutomation } from '../../../framework';
import { useCurrentLibraryImages } from '../../../library';
import { useExifContext } from '../ExifProvider';
import { ExifContainer } from './ExifContainer';
export function ModifyArea({ exifRef, onImagesProcessed }) {
    const exif = useExifContext();
    const handle = useRef(null);
    useImperativeHandle(exifRef, () => ({
        reset: () => handle.current?.reset(),
        copyFromPrev: () => handle.current?.copyFromPrev(),
        reloadExif: () => handle.current?.reloadExif(),
        exportCurrentImage: () => handle.current?.exportCurrentImage() ?? Promise.resolve(false),
        startBatchProcessing: (onProgress) => handle.current?.startBatchProcessing(onProgress) ?? Promise.resolve({ success: 0, failed: 0, total: 0, canceled: 0 }),
        stashCurrentImage: (r) => handle.current?.stashCurrentImage(r) ?? Promise.resolve('unsupported'),
        relayBatch: (l, p) => handle.current?.relayExifBatch(l, p) ?? Promise.resolve(0),
    }));
    // Benchmarks drive a batch of hundreds of photos without clicking through each one.
    const { replaceEditsOf } = exif;
    const shown = useCurrentLibraryImages();
    useEffect(() => {
        exposeForAutomation('exif', {
            editAll: (edits) => replaceEditsOf(shown.map((i) => i.id), edits),
            startBatch: () => handle.current?.startBatchProcessing(),
        });
    }, [replaceEditsOf, shown]);
    return _jsx(ExifContainer, { embedded: true, ref: handle, onImagesProcessed: onImagesProcessed });
}
