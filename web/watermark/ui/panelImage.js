// The page's image records are the processing panel's own.
export { toPanelImage } from '../../library';
