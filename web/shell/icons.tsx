// Line icons of the shell, drawn on a 24-unit grid and scaled to the size asked for.
import type { ReactNode } from 'react';

const PATHS: Record<string, ReactNode> = {
  watermark: (
    <>
      <path d="M12 3.5c3 3.6 5.5 6.7 5.5 9.8a5.5 5.5 0 0 1-11 0c0-3.1 2.5-6.2 5.5-9.8Z" />
      <path d="M9.5 14.5a2.6 2.6 0 0 0 2.5 2.3" />
    </>
  ),
  adjust: (
    <>
      <path d="M4 7h9M17 7h3M4 17h3M11 17h9" />
      <circle cx="15" cy="7" r="2" />
      <circle cx="9" cy="17" r="2" />
    </>
  ),
  collage: (
    <>
      <rect x="3.5" y="3.5" width="17" height="17" rx="2" />
      <path d="M12 3.5v17M12 12h8.5" />
    </>
  ),
  annotation: (
    <>
      <path d="M4.5 5.5h15v10h-8l-4 3.5v-3.5h-3z" />
      <path d="M8.5 9.5h7M8.5 12.3h4.5" />
    </>
  ),
  canvas: (
    <>
      <rect x="3.5" y="3.5" width="7" height="7" rx="1.5" />
      <circle cx="16.8" cy="7" r="3.4" />
      <path d="M7 14.5l3.8 6H3.2zM14 14h6.5v6.5H14z" />
    </>
  ),
  upscale: (
    <>
      <path d="M14.5 3.5h6v6M20.5 3.5l-7 7" />
      <rect x="3.5" y="12.5" width="8" height="8" rx="1.5" />
      <path d="M3.5 8V5a1.5 1.5 0 0 1 1.5-1.5h4M20.5 16v3a1.5 1.5 0 0 1-1.5 1.5h-3.5" />
    </>
  ),
  erase: (
    <>
      <path d="M8.6 19.5 3.8 14.7a1.5 1.5 0 0 1 0-2.1l8.4-8.4a1.5 1.5 0 0 1 2.1 0l5.5 5.5a1.5 1.5 0 0 1 0 2.1l-7.9 7.7z" />
      <path d="M8.6 19.5h11.4M7.5 9l7.5 7.5" />
    </>
  ),
  cutout: (
    <>
      <circle cx="6.5" cy="6.5" r="2.8" />
      <circle cx="6.5" cy="17.5" r="2.8" />
      <path d="M8.6 8.4 20 18M8.6 15.6 20 6" />
    </>
  ),
  ocr: (
    <>
      <path d="M3.5 8V5a1.5 1.5 0 0 1 1.5-1.5h3M16 3.5h3A1.5 1.5 0 0 1 20.5 5v3M20.5 16v3a1.5 1.5 0 0 1-1.5 1.5h-3M8 20.5H5A1.5 1.5 0 0 1 3.5 19v-3" />
      <path d="M8 8.5h8M12 8.5v7.5" />
    </>
  ),
  info: (
    <>
      <circle cx="12" cy="12" r="8.5" />
      <path d="M12 11v5.5" />
      <circle cx="12" cy="7.8" r=".6" fill="currentColor" />
    </>
  ),
  refresh: (
    <>
      <path d="M19.5 12a7.5 7.5 0 1 1-2.2-5.3" />
      <path d="M19.5 4v4.5H15" />
    </>
  ),
  licence: (
    <>
      <path d="M6 3.5h8.5l4 4v13H6z" />
      <path d="M14 3.5v4.5h4.5M9 12h6.5M9 15.5h6.5" />
    </>
  ),
  heart: <path d="M12 19.5s-7.5-4.4-7.5-10a4.2 4.2 0 0 1 7.5-2.6 4.2 4.2 0 0 1 7.5 2.6c0 5.6-7.5 10-7.5 10Z" />,
  book: (
    <>
      <path d="M4 5.5A1.5 1.5 0 0 1 5.5 4H11v15.5H5.5A1.5 1.5 0 0 0 4 21z" />
      <path d="M20 5.5A1.5 1.5 0 0 0 18.5 4H13v15.5h5.5A1.5 1.5 0 0 1 20 21z" />
    </>
  ),
  history: (
    <>
      <path d="M4.5 12a7.5 7.5 0 1 0 2.2-5.3L4.5 9" />
      <path d="M4.5 4.5V9H9M12 8v4.3l3 1.7" />
    </>
  ),
  model: (
    <>
      <rect x="6" y="6" width="12" height="12" rx="2" />
      <path d="M9.5 2.5V6M14.5 2.5V6M9.5 18v3.5M14.5 18v3.5M2.5 9.5H6M2.5 14.5H6M18 9.5h3.5M18 14.5h3.5M10 10h4v4h-4z" />
    </>
  ),
  reset: (
    <>
      <path d="M4.5 12a7.5 7.5 0 1 0 2.2-5.3L4.5 9" />
      <path d="M4.5 4.5V9H9" />
    </>
  ),
  chevronDown: <path d="m6 9.5 6 6 6-6" />,
  minimize: <path d="M5 12h14" />,
  maximize: <rect x="5.5" y="5.5" width="13" height="13" rx="1" />,
  restore: (
    <>
      <rect x="4.5" y="8.5" width="11" height="11" rx="1" />
      <path d="M8.5 8.5V5.5a1 1 0 0 1 1-1h9a1 1 0 0 1 1 1v9a1 1 0 0 1-1 1h-3" />
    </>
  ),
  close: <path d="m6 6 12 12M18 6 6 18" />,
  // about page, dialogs and notice
  shield: (
    <>
      <path d="M12 3.2 19 6v5.6c0 4.4-3 7.7-7 9.2-4-1.5-7-4.8-7-9.2V6z" />
      <path d="m9 12 2.2 2.2L15.5 10" />
    </>
  ),
  rocket: (
    <>
      <path d="M14.5 4.5c2.7-.9 4.8-.9 5.6-.6.3.8.3 2.9-.6 5.6-1 2.9-3.6 5.6-6.6 7.3l-3.7-3.7c1.7-3 4.4-5.6 7.3-6.6Z" />
      <path d="M9.2 13.1 6 12.4l2.6-3.2 3.4.2M10.9 14.8l.7 3.2 3.2-2.6-.2-3.4" />
      <circle cx="15.6" cy="8.4" r="1.4" />
      <path d="M6.6 17.4c-1 .4-2.1 1.6-2.3 2.9 1.3-.2 2.5-1.3 2.9-2.3" />
    </>
  ),
  coffee: (
    <>
      <path d="M4.5 9h12v5.5a5 5 0 0 1-5 5h-2a5 5 0 0 1-5-5z" />
      <path d="M16.5 10.5h1.3a2.4 2.4 0 0 1 0 4.8h-1.6M8 3.5v2.5M11 3.5v2.5M14 3.5v2.5" />
    </>
  ),
  smile: (
    <>
      <circle cx="12" cy="12" r="8.5" />
      <path d="M8.5 14a4.2 4.2 0 0 0 7 0" />
      <circle cx="9.2" cy="9.8" r=".6" fill="currentColor" />
      <circle cx="14.8" cy="9.8" r=".6" fill="currentColor" />
    </>
  ),
  copy: (
    <>
      <rect x="8.5" y="8.5" width="11" height="11" rx="2" />
      <path d="M15.5 8.5V6a1.5 1.5 0 0 0-1.5-1.5H6A1.5 1.5 0 0 0 4.5 6v8A1.5 1.5 0 0 0 6 15.5h2.5" />
    </>
  ),
  check: <path d="m5 12.5 4.5 4.5L19 7.5" />,
  external: (
    <>
      <path d="M13.5 4.5h6v6M19.5 4.5 11 13" />
      <path d="M17.5 14v4.5a1.5 1.5 0 0 1-1.5 1.5H6a1.5 1.5 0 0 1-1.5-1.5V8.5A1.5 1.5 0 0 1 6 7h4.5" />
    </>
  ),
  globe: (
    <>
      <circle cx="12" cy="12" r="8.5" />
      <path d="M3.5 12h17M12 3.5c2.3 2.4 3.4 5.2 3.4 8.5s-1.1 6.1-3.4 8.5c-2.3-2.4-3.4-5.2-3.4-8.5s1.1-6.1 3.4-8.5Z" />
    </>
  ),
  users: (
    <>
      <circle cx="9" cy="8.5" r="3.2" />
      <path d="M3.5 19c.6-3 2.8-4.8 5.5-4.8s4.9 1.8 5.5 4.8M15.5 5.6a3.2 3.2 0 0 1 0 6M17 14.4c1.9.5 3.1 2 3.5 4.6" />
    </>
  ),
  sparkle: <path d="M12 3.5 13.9 10l6.6 2-6.6 2L12 20.5 10.1 14l-6.6-2 6.6-2z" />,
  play: (
    <>
      <rect x="3.5" y="5.5" width="17" height="13" rx="2.5" />
      <path d="m10.5 9.5 4 2.5-4 2.5z" />
    </>
  ),
  cloud: <path d="M7 18.5a4 4 0 0 1-.6-8 5.5 5.5 0 0 1 10.6-1.4 4.7 4.7 0 0 1 .5 9.4z" />,
  layers: (
    <>
      <path d="m12 4 8.5 4.5L12 13 3.5 8.5z" />
      <path d="m3.5 12.5 8.5 4.5 8.5-4.5M3.5 16l8.5 4.5 8.5-4.5" />
    </>
  ),
  image: (
    <>
      <rect x="3.5" y="4.5" width="17" height="15" rx="2" />
      <circle cx="9" cy="9.5" r="1.7" />
      <path d="m4 17.5 5-5 4 4 2.5-2.5 4.5 4.5" />
    </>
  ),
  tag: (
    <>
      <path d="M3.5 12.2V4.5a1 1 0 0 1 1-1h7.7l8.3 8.3-8.7 8.7z" />
      <circle cx="8" cy="8" r="1.3" />
    </>
  ),
};

export type IconName = keyof typeof PATHS;

export function Icon({ name, size = 16, strokeWidth = 1.8, className }: { name: IconName; size?: number; strokeWidth?: number; className?: string }) {
  return (
    <svg
      className={className}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {PATHS[name]}
    </svg>
  );
}
