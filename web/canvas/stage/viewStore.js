export const INITIAL_VIEW = Object.freeze({ ox: -400, oy: -300, zoom: 1 });
export class ViewStore {
    view = INITIAL_VIEW;
    listeners = new Set();
    get = () => this.view;
    set = (next) => {
        if (next.ox === this.view.ox && next.oy === this.view.oy && next.zoom === this.view.zoom)
            return;
        if (![next.ox, next.oy, next.zoom].every(Number.isFinite) || next.zoom <= 0)
            return;
        this.view = next;
        for (const listener of [...this.listeners])
            listener();
    };
    subscribe = (listener) => {
        this.listeners.add(listener);
        return () => this.listeners.delete(listener);
    };
}
