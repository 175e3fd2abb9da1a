// Pieces of the adjustment page that other features draw.
export { PerspectiveOverlay } from './PerspectiveOverlay';
