// The library's stash of the background removal: the cut-out of the selected
// image as a PNG (trimmed when the page trims), offered while one exists.
// The page has no batch relay.
import { encodeImage } from '../../framework';
import { makeImageId, stripExtension, useSharedImageContext, useSharedImageSelection } from '../../library';
import { releaseCanvas } from '../shared/engines';
import { trimTransparentCanvas } from './cutout';
import { CUTOUT_SUFFIX } from './model';
import { useRemoveBgContext } from './ui/RemoveBgProvider';
const NO_RESULT_HINT = '请先抠图出结果，再点接力';
export function useRemoveBgRunners() {
    const { cutout, takeResult, trimTransparent } = useRemoveBgContext();
    const { getImageById, addImagesToFront, replaceImageAsset } = useSharedImageContext();
    const { selectedImageId, setSelectedImageId } = useSharedImageSelection();
    const image = (selectedImageId ? getImageById(selectedImageId) : undefined) ?? null;
    if (!cutout)
        return { stash: { run: null, hint: NO_RESULT_HINT } };
    const stash = async ({ mode, replaceId }) => {
        const img = image;
        if (!img)
            return 'empty';
        try {
            const whole = await takeResult();
            if (!whole)
                return 'unsupported';
            const canvas = trimTransparent ? trimTransparentCanvas(whole) : whole;
            if (canvas !== whole)
                releaseCanvas(whole);
            if (!canvas)
                return 'error';
            const { width, height } = canvas;
            let bytes;
            try {
                bytes = await encodeImage(canvas, 'image/png', 1);
            }
            catch {
                throw new Error('编码失败');
            }
            finally {
                releaseCanvas(canvas);
            }
            const blob = new Blob([bytes], { type: 'image/png' });
            const asset = { name: `${stripExtension(img.name)}${CUTOUT_SUFFIX}.png`, objectUrl: URL.createObjectURL(blob), size: blob.size, width, height, mimeType: 'image/png', sourceBlob: blob, stashed: true, stashedFrom: img.id };
            if (mode === 'replace' && replaceId) {
                replaceImageAsset(replaceId, asset);
                setSelectedImageId(replaceId);
            }
            else
                addImagesToFront([{ ...asset, id: makeImageId('removebg-stash'), path: undefined, sourceDir: img.sourceDir }]);
            return 'ok';
        }
        catch (e) {
            console.error('[RemoveBg] 接力当前抠图结果失败:', e);
            return 'error';
        }
    };
    return { stash: { run: stash } };
}
