// The licence notes: THIRD_PARTY_LICENSES.md, generated at build time and
// served with the interface, rendered as GitHub-flavoured Markdown and
// sanitised before it reaches the page.
import DOMPurify from 'dompurify';
import { marked } from 'marked';
import { useEffect, useState } from 'react';
import type { LinkModalProps } from '../dialogTypes';
import { AboutModal } from './AboutModal';
import { Icon } from '../icons';

export const LICENCE_FILE = 'THIRD_PARTY_LICENSES.md';

export function renderLicenceMarkdown(text: string): string {
  const html = marked.parse(text, { gfm: true, breaks: true, async: false });
  return DOMPurify.sanitize(html, { USE_PROFILES: { html: true } });
}

type State = { kind: 'loading' } | { kind: 'error'; text: string } | { kind: 'ready'; html: string };

export function ThirdPartyLicensesModal({ isOpen, onClose, onExternalLink }: LinkModalProps) {
  const [state, setState] = useState<State>({ kind: 'loading' });

  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    setState({ kind: 'loading' });
    (async () => {
      try {
        // The page's own origin: the content security policy allows it.
        const res = await fetch(new URL(LICENCE_FILE, document.baseURI).href, { cache: 'no-store' });
        if (!res.ok) throw new Error(`加载失败 (${res.status})`);
        const html = renderLicenceMarkdown(await res.text());
        if (live) setState({ kind: 'ready', html });
      } catch (err) {
        if (live) setState({ kind: 'error', text: `加载失败：${err instanceof Error ? err.message : String(err)}` });
      }
    })();
    return () => {
      live = false;
    };
  }, [isOpen]);

  if (!isOpen) return null;
  return (
    <AboutModal
      title={
        <>
          <Icon name="licence" size={16} /> 开源许可与第三方模型
        </>
      }
      className="licence-modal"
      closeLabel="关闭"
      onClose={onClose}
      onExternalLink={onExternalLink}
    >
      {state.kind === 'loading' ? <p className="licence-status">正在加载许可说明…</p> : null}
      {state.kind === 'error' ? <p className="licence-status licence-error">{state.text}</p> : null}
      {state.kind === 'ready' ? (
        <div className="license-text" aria-label="第三方许可文本" dangerouslySetInnerHTML={{ __html: state.html }} />
      ) : null}
    </AboutModal>
  );
}
