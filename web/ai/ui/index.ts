export { ModelManagerModal, type ModelManagerModalProps } from './ModelManagerModal';
