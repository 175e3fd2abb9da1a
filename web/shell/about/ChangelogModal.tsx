import { Fragment } from 'react';
import type { ModalProps } from '../dialogTypes';
import { Icon } from '../icons';
import { AboutModal } from './AboutModal';
import { changelogData, changelogFooterTexts } from './changelog';

/** A footer text with the heart icon where "{HEART}" stands. */
function FooterText({ html }: { html: string }) {
  const parts = html.split('{HEART}');
  return (
    <p className="changelog-footer-text">
      {parts.map((part, i) => (
        <Fragment key={i}>
          {i > 0 ? <Icon name="heart" size={13} className="changelog-heart" /> : null}
          {/* Built-in text, never outside input. */}
          <span dangerouslySetInnerHTML={{ __html: part }} />
        </Fragment>
      ))}
    </p>
  );
}

export function ChangelogModal({ isOpen, onClose }: ModalProps) {
  if (!isOpen) return null;
  return (
    <AboutModal title="版本更新日志" className="changelog-modal" onClose={onClose}>
      {changelogData.map((entry) => (
        <article key={entry.version} className="changelog-entry">
          <header className="changelog-entry-header">
            <span className="changelog-version">{entry.version}</span>
            <span className="changelog-date">{entry.date}</span>
          </header>
          {entry.intro ? <p className="changelog-intro">{entry.intro}</p> : null}
          {entry.sections.map((s) => (
            <section key={s.title} className="changelog-section">
              <h4>{s.title}</h4>
              <ul>
                {s.items.map((item, i) => (
                  <li key={i} dangerouslySetInnerHTML={{ __html: item }} />
                ))}
              </ul>
            </section>
          ))}
        </article>
      ))}
      <footer className="changelog-footer">
        {changelogFooterTexts.map((t, i) => (
          <FooterText key={i} html={t} />
        ))}
      </footer>
    </AboutModal>
  );
}
