// The library's relay and stash of the annotation page: the relay hands the
// annotated images of a library, drawn with their marks, to the relay
// library; the stash the selected image with its marks.
import { useMemo, useRef } from 'react';
import { useLibraryImages, useSharedImageContext, useSharedImageSelection } from '../../library';
import { relayAnnotated, stashAnnotated } from '../exportFlow';
import { appFlowHost } from '../host';
import { annotatedImages } from '../marks';
import { useAnnotationContext } from './AnnotationProvider';
const blobUrl = (bytes) => URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
export function useAnnotationRunners({ onImagesProcessed }) {
    const ctx = useAnnotationContext();
    const library = useSharedImageContext();
    const selection = useSharedImageSelection();
    const origin = useLibraryImages('origin');
    const relayLib = useLibraryImages('relay');
    const host = useMemo(() => appFlowHost((s) => onImagesProcessed(s)), [onImagesProcessed]);
    // A relay started now reads the library as it is when it runs.
    const lists = useRef({ origin, relay: relayLib });
    lists.current = { origin, relay: relayLib };
    return {
        relay: {
            run: (lib, onProgress) => relayAnnotated(ctx.snapshot(), lists.current[lib], host, onProgress, (out) => library.upsertRelayImages(out), blobUrl),
            counts: { origin: annotatedImages(origin, ctx.allAnnotations).length, relay: annotatedImages(relayLib, ctx.allAnnotations).length },
        },
        stash: {
            run: (request) => stashAnnotated(ctx.snapshot(), ctx.currentNow(), request, host, {
                replace: (id, patch) => {
                    library.replaceImageAsset(id, patch);
                    selection.setSelectedImageId(id);
                },
                addToFront: (image) => library.addImagesToFront([image]),
            }, blobUrl),
        },
    };
}
