// Under WebDriver only: end-to-end tests stand in for the document-corner
// detector (its model is not part of the test machine) and read or set the
// page configuration where a drag would only be a slower way to a number.
import { exposeForAutomation } from '../../framework';
import { docCornerDetector, setDocCornerDetector } from './autoStraighten';
/** The detector the app installed, kept while a stand-in is in place. */
let own = null;
export const pageProbe = {
    /** Every detection finds `corners`; null puts the app's own detector back. */
    stubDetector(corners) {
        own ??= docCornerDetector();
        setDocCornerDetector(corners ? { hasModelFile: async () => true, downloadModel: async () => undefined, detect: async () => ({ corners }) } : own);
    },
    config: () => null,
    patchConfig: (change) => void change,
    /** The shell's reset of this page. */
    reset: () => undefined,
};
exposeForAutomation('adjustPage', pageProbe);
