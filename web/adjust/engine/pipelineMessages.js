import { CanvasTooLargeError, CanvasUnavailableError } from '../../imaging/canvas';
export function toWireError(err) {
    if (err instanceof CanvasTooLargeError || err instanceof CanvasUnavailableError)
        return { name: err.name, message: err.message, width: err.width, height: err.height };
    if (err instanceof Error)
        return { name: err.name, message: err.message };
    return { name: 'Error', message: String(err) };
}
/** The caller sees the same error class and text as on the page road. */
export function fromWireError(e) {
    if (typeof e.width === 'number' && typeof e.height === 'number') {
        if (e.name === 'CanvasTooLargeError')
            return new CanvasTooLargeError(e.width, e.height);
        if (e.name === 'CanvasUnavailableError')
            return new CanvasUnavailableError(e.width, e.height);
    }
    const err = new Error(e.message);
    err.name = e.name;
    return err;
}
