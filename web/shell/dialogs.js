// The dialogs the root keeps mounted and opens by flag, and the about page.
// Each is a one-line re-export of its component.
import './about/about.css';
export { AboutPage } from './about/AboutPage';
export { ChangelogModal } from './about/ChangelogModal';
export { DonationModal } from './about/DonationModal';
export { ModelManagerModal } from '../ai/ui';
export { ThirdPartyLicensesModal } from './about/ThirdPartyLicensesModal';
export { TutorialModal } from './about/TutorialModal';
export { PrivacyNoticeBanner } from './PrivacyNoticeBanner';
export { UpdateDialog } from './UpdateDialog';
