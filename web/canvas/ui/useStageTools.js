export { useStageToolsImpl as useStageTools } from './useStageToolsImpl';
