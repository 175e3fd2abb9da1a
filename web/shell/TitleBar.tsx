import { useRef, type MouseEvent as ReactMouseEvent, type PointerEvent as ReactPointerEvent } from 'react';
import { getCurrentWindow, isNativeShell } from '../framework';
import { BACKDROP_CHOICES, type PreviewBackdrop } from './appearance';
import { Icon, type IconName } from './icons';
import { TitleBarDropdown } from './TitleBarDropdown';
import { APP_NAME, APP_VERSION } from './version';
import { WindowControls } from './WindowControls';
import { pressStartsDrag, trackTitleDrag } from './windowDrag';

export const LOGO_SRC = './图.ico';

export interface TitleBarActions {
  onToggleAbout: () => void;
  onCheckUpdate: () => void;
  onOpenLicences: () => void;
  onOpenDonation: () => void;
  onOpenTutorial: () => void;
  onOpenChangelog: () => void;
  onOpenModelManager: () => void;
  onReset: () => void;
  onBackdropChange: (value: PreviewBackdrop) => void;
}

export interface TitleBarProps extends TitleBarActions {
  aboutOpen: boolean;
  checkingUpdate: boolean;
  backdrop: PreviewBackdrop;
}

function MenuItem({ icon, label, onClick, close, danger, disabled }: {
  icon: IconName;
  label: string;
  onClick: () => void;
  close: () => void;
  danger?: boolean;
  disabled?: boolean;
}) {
  return (
    <button
      type="button"
      role="menuitem"
      className={danger ? 'tb-dd-item tb-dd-item--danger' : 'tb-dd-item'}
      disabled={disabled}
      onClick={() => {
        close();
        onClick();
      }}
    >
      <Icon name={icon} size={13} />
      <span>{label}</span>
    </button>
  );
}

export function BackdropSwatch({ backdrop }: { backdrop: PreviewBackdrop }) {
  return <span className={`tb-swatch tb-swatch--${backdrop}`} aria-hidden="true" />;
}

export function TitleBar(props: TitleBarProps) {
  const { aboutOpen, checkingUpdate, backdrop } = props;
  const sectionRef = useRef<HTMLDivElement>(null);

  const onPointerDown = (e: ReactPointerEvent<HTMLDivElement>) => {
    const section = sectionRef.current;
    if (!section || !isNativeShell() || !pressStartsDrag(e, section)) return;
    trackTitleDrag({ x: e.clientX, y: e.clientY }, window, () => {
      getCurrentWindow()
        .startDragging()
        .catch((err) => console.warn('[TitleBar] start dragging failed', err));
    });
  };

  // A double click where a press would move the window maximises or restores it, as system title bars do.
  const onDoubleClick = (e: ReactMouseEvent<HTMLDivElement>) => {
    const section = sectionRef.current;
    if (!section || !isNativeShell() || !pressStartsDrag(e, section)) return;
    getCurrentWindow()
      .toggleMaximize()
      .catch((err) => console.warn('[TitleBar] maximise failed', err));
  };

  return (
    <header className="title-bar">
      <div className="tb-left-section" ref={sectionRef} onPointerDown={onPointerDown} onDoubleClick={onDoubleClick}>
        <div className="tb-left">
          <img className="tb-logo" src={LOGO_SRC} alt={APP_NAME} width={18} height={18} draggable={false} />
          <span className="tb-app-title">{APP_NAME}</span>
          <span className="tb-app-version">v{APP_VERSION}</span>
        </div>
        <div className="tb-dd-group">
          <TitleBarDropdown
            label="关于"
            active={aboutOpen}
            panelWidth={110}
            panel={(close) => (
              <>
                <MenuItem icon="info" label="关于应用" close={close} onClick={props.onToggleAbout} />
                <MenuItem icon="refresh" label="检查更新" close={close} onClick={props.onCheckUpdate} disabled={checkingUpdate} />
                <MenuItem icon="licence" label="开源许可" close={close} onClick={props.onOpenLicences} />
                <MenuItem icon="heart" label="捐赠" close={close} onClick={props.onOpenDonation} />
              </>
            )}
          />
          <TitleBarDropdown
            label="工具"
            panelWidth={110}
            panel={(close) => (
              <>
                <MenuItem icon="book" label="使用教程" close={close} onClick={props.onOpenTutorial} />
                <MenuItem icon="history" label="更新日志" close={close} onClick={props.onOpenChangelog} />
                <MenuItem icon="model" label="模型管理" close={close} onClick={props.onOpenModelManager} />
                <div className="tb-dd-sep" role="separator" />
                <MenuItem icon="reset" label="重置初始化" close={close} onClick={props.onReset} danger />
              </>
            )}
          />
          <TitleBarDropdown
            label={
              <>
                背景
                <BackdropSwatch backdrop={backdrop} />
              </>
            }
            minWidth={76}
            panel={(close) => (
              <div className="tb-dd-seg" role="group">
                {BACKDROP_CHOICES.map(([value, label]) => (
                  <button
                    key={value}
                    type="button"
                    role="menuitemradio"
                    aria-checked={backdrop === value}
                    className={`tb-dd-seg-btn${backdrop === value ? ' on' : ''}`}
                    onClick={() => {
                      close();
                      props.onBackdropChange(value);
                    }}
                  >
                    <BackdropSwatch backdrop={value} />
                    {label}
                  </button>
                ))}
              </div>
            )}
          />
        </div>
        <div className="tb-spacer" />
      </div>
      <WindowControls />
    </header>
  );
}
