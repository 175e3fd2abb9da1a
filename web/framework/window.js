// The current window ("main"). Sizes and positions cross the bridge as
// physical pixels plus the scale factor, like the host's GTK window reports.
import { invoke } from './bridge';
import { listen } from './events';
export const WINDOW_EVENTS = {
    resized: 'window:resized',
    moved: 'window:moved',
    focusChanged: 'window:focus-changed',
    scaleChanged: 'window:scale-changed',
};
export class AppWindow {
    label;
    constructor(label) {
        this.label = label;
    }
    call(cmd, extra = {}) {
        return invoke(`plugin:window|${cmd}`, { label: this.label, ...extra });
    }
    minimize = () => this.call('minimize');
    toggleMaximize = () => this.call('toggle_maximize');
    close = () => this.call('close');
    isMaximized = () => this.call('is_maximized');
    isMinimized = () => this.call('is_minimized');
    isFocused = () => this.call('is_focused');
    startDragging = () => this.call('start_dragging');
    setSize = (value) => this.call('set_size', { value });
    setPosition = (value) => this.call('set_position', { value });
    innerSize = () => this.call('inner_size');
    outerSize = () => this.call('outer_size');
    innerPosition = () => this.call('inner_position');
    outerPosition = () => this.call('outer_position');
    scaleFactor = () => this.call('scale_factor');
    title = () => this.call('title');
    currentMonitor = () => this.call('current_monitor');
    primaryMonitor = () => this.call('primary_monitor');
    availableMonitors = () => this.call('available_monitors');
    onResized(cb) {
        return listen(WINDOW_EVENTS.resized, (e) => {
            if (e.payload.label === this.label)
                cb({ width: e.payload.width, height: e.payload.height });
        });
    }
    onMoved(cb) {
        return listen(WINDOW_EVENTS.moved, (e) => {
            if (e.payload.label === this.label)
                cb({ x: e.payload.x, y: e.payload.y });
        });
    }
    onFocusChanged(cb) {
        return listen(WINDOW_EVENTS.focusChanged, (e) => {
            if (e.payload.label === this.label)
                cb(e.payload.focused);
        });
    }
}
const current = new AppWindow('main');
export function getCurrentWindow() {
    return current;
}
