export { ModelManagerModal } from './ModelManagerModal';
