import { useState, type ReactNode } from 'react';

/** A form section that opens and closes by its heading. */
export function Section({ title, defaultOpen = true, children }: { title: string; defaultOpen?: boolean; children: ReactNode }) {
  const [open, setOpen] = useState(defaultOpen);
  return (
    <section className={open ? 'exif-section is-open' : 'exif-section'}>
      <button type="button" className="exif-section-head" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <span>{title}</span>
        <span className="exif-section-chevron" aria-hidden="true">
          {open ? '▾' : '▸'}
        </span>
      </button>
      {open ? <div className="exif-section-body">{children}</div> : null}
    </section>
  );
}

export function FieldLabel({ label, modified, error }: { label: string; modified?: boolean; error?: string | null }) {
  return (
    <span className="exif-field-label">
      {label}
      {modified ? <span className="exif-modified-mark">● 已修改</span> : null}
      {error ? <span className="exif-field-error" role="alert">{error}</span> : null}
    </span>
  );
}
