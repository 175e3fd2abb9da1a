// The current window ("main"). Sizes and positions cross the bridge as
// physical pixels plus the scale factor, like the host's GTK window reports.
import { invoke } from './bridge';
import { listen, type UnlistenFn } from './events';

export interface PhysicalSize { width: number; height: number }
export interface PhysicalPosition { x: number; y: number }
export interface Monitor {
  name: string | null;
  size: PhysicalSize;
  position: PhysicalPosition;
  /** The monitor's work area (without panels), physical pixels. */
  workArea: { size: PhysicalSize; position: PhysicalPosition };
  scaleFactor: number;
}

export type SizeValue = { type: 'Logical' | 'Physical'; width: number; height: number };
export type PositionValue = { type: 'Logical' | 'Physical'; x: number; y: number };

export const WINDOW_EVENTS = {
  resized: 'window:resized',
  moved: 'window:moved',
  focusChanged: 'window:focus-changed',
  scaleChanged: 'window:scale-changed',
} as const;

export class AppWindow {
  constructor(readonly label: string) {}

  private call<T>(cmd: string, extra: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:window|${cmd}`, { label: this.label, ...extra });
  }

  minimize = () => this.call<void>('minimize');
  toggleMaximize = () => this.call<void>('toggle_maximize');
  close = () => this.call<void>('close');
  isMaximized = () => this.call<boolean>('is_maximized');
  isMinimized = () => this.call<boolean>('is_minimized');
  isFocused = () => this.call<boolean>('is_focused');
  startDragging = () => this.call<void>('start_dragging');
  setSize = (value: SizeValue) => this.call<void>('set_size', { value });
  setPosition = (value: PositionValue) => this.call<void>('set_position', { value });
  innerSize = () => this.call<PhysicalSize>('inner_size');
  outerSize = () => this.call<PhysicalSize>('outer_size');
  innerPosition = () => this.call<PhysicalPosition>('inner_position');
  outerPosition = () => this.call<PhysicalPosition>('outer_position');
  scaleFactor = () => this.call<number>('scale_factor');
  title = () => this.call<string>('title');
  currentMonitor = () => this.call<Monitor | null>('current_monitor');
  primaryMonitor = () => this.call<Monitor | null>('primary_monitor');
  availableMonitors = () => this.call<Monitor[]>('available_monitors');

  onResized(cb: (size: PhysicalSize) => void): Promise<UnlistenFn> {
    return listen<PhysicalSize & { label: string }>(WINDOW_EVENTS.resized, (e) => {
      if (e.payload.label === this.label) cb({ width: e.payload.width, height: e.payload.height });
    });
  }

  onMoved(cb: (pos: PhysicalPosition) => void): Promise<UnlistenFn> {
    return listen<PhysicalPosition & { label: string }>(WINDOW_EVENTS.moved, (e) => {
      if (e.payload.label === this.label) cb({ x: e.payload.x, y: e.payload.y });
    });
  }

  onFocusChanged(cb: (focused: boolean) => void): Promise<UnlistenFn> {
    return listen<{ label: string; focused: boolean }>(WINDOW_EVENTS.focusChanged, (e) => {
      if (e.payload.label === this.label) cb(e.payload.focused);
    });
  }
}

const current = new AppWindow('main');

export function getCurrentWindow(): AppWindow {
  return current;
}
