// What the root hands the dialogs and the about page.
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
  /** Opens the alternative download pages in the system browser. */
  onExternalLink: (url: string) => void;
}

export interface AboutPageProps {
  onNavigate: (page: PageKey, tab?: MainTab) => void;
  onOpenDonation: () => void;
  onOpenThirdPartyLicenses: () => void;
  previewBackdrop: PreviewBackdrop;
  onPreviewBackdropChange: (value: PreviewBackdrop) => void;
  onExternalLink: (url: string) => void;
}
