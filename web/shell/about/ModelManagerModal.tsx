// Stands in until the AI models arrive: the menu item says so instead of
// doing nothing.
import type { ModalProps } from '../dialogTypes';
import { AboutModal } from './AboutModal';
import { Icon } from '../icons';

export const MODEL_MANAGER_LATER = '模型管理将随 AI 工具（无损放大、AI 消除、智能抠图、OCR识别）一起推出，届时可在这里下载、查看和删除本地模型。';

export function ModelManagerModal({ isOpen, onClose }: ModalProps) {
  if (!isOpen) return null;
  return (
    <AboutModal
      title={
        <>
          <Icon name="model" size={16} /> 模型管理
        </>
      }
      className="model-later-modal"
      onClose={onClose}
    >
      <p className="model-later-text">{MODEL_MANAGER_LATER}</p>
    </AboutModal>
  );
}
