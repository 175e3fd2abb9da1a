// The dialogs the root keeps mounted and opens by flag, and the about page.
// Those not built yet draw nothing; each is replaced here by its real
// component (a one-line re-export) when it lands.
import type { PreviewBackdrop } from './appearance';
import type { UpdateInfo } from './update';
import type { MainTab, PageKey } from './pages';

export interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
}

export interface LinkModalProps extends ModalProps {
  onExternalLink: (url: string) => void;
}

export interface UpdateDialogProps extends ModalProps {
  updateInfo: UpdateInfo | null;
  onDownload: (onProgress: (percent: number) => void) => Promise<void>;
}

export interface AboutPageProps {
  onNavigate: (page: PageKey, tab?: MainTab) => void;
  onOpenDonation: () => void;
  onOpenThirdPartyLicenses: () => void;
  previewBackdrop: PreviewBackdrop;
  onPreviewBackdropChange: (value: PreviewBackdrop) => void;
  onExternalLink: (url: string) => void;
}

const NotBuilt = (): null => null;

export const DonationModal: (props: ModalProps) => null = NotBuilt;
export const ChangelogModal: (props: ModalProps) => null = NotBuilt;
export const ThirdPartyLicensesModal: (props: LinkModalProps) => null = NotBuilt;
export const ModelManagerModal: (props: ModalProps) => null = NotBuilt;
export const TutorialModal: (props: LinkModalProps) => null = NotBuilt;
export const UpdateDialog: (props: UpdateDialogProps) => null = NotBuilt;
export const PrivacyNoticeBanner: () => null = NotBuilt;
export const AboutPage: (props: AboutPageProps) => null = NotBuilt;
