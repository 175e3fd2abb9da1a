/** The program's own version; the title bar and the about page show it with a leading "v". */
export const APP_VERSION = '1.5.2';
export const APP_NAME = 'Velmora';
/** The build channel the launch report names. */
export { BUILD_CHANNEL } from '../ai';
