// Under WebDriver only: end-to-end tests stand in for the document-corner
// detector (its model is not part of the test machine).
import { exposeForAutomation } from '../../framework';
import type { PerspectiveCorners } from '../engine/config';
import { setDocCornerDetector } from './autoStraighten';

exposeForAutomation('adjustPage', {
  /** Every detection finds `corners`; null puts the app's own detector back. */
  stubDetector(corners: PerspectiveCorners | null) {
    setDocCornerDetector(
      corners
        ? { hasModelFile: async () => true, downloadModel: async () => undefined, detect: async () => ({ corners }) }
        : null,
    );
  },
});
