// HTTP plug-in: the page's only road to the network (the page's own fetch is
// limited by the content security policy). Addresses outside the allowed
// scope, and redirects leading out of it, are refused by the host with
// "url not allowed on the configured scope: <url>".
import { invoke } from './bridge';
function isHead(v) {
    if (typeof v !== 'object' || v === null)
        return false;
    const h = v;
    return Number.isInteger(h.status) && typeof h.statusText === 'string' && typeof h.rid === 'number' &&
        Array.isArray(h.headers) && h.headers.every((p) => Array.isArray(p) && p.length === 2 && p.every((s) => typeof s === 'string'));
}
function abortError() {
    return new DOMException('The operation was aborted.', 'AbortError');
}
/**
 * A fetch that travels through the host. Resolves with a standard Response
 * once the whole body arrived (bodies here are small: manifests, reports).
 */
export async function fetch(url, init = {}) {
    const { signal } = init;
    if (signal?.aborted)
        throw abortError();
    const rid = await invoke('plugin:http|fetch', {
        clientConfig: {
            method: init.method ?? 'GET',
            url,
            headers: Object.entries(init.headers ?? {}),
            connectTimeout: init.connectTimeout ?? null,
        },
    });
    const onAbort = () => void invoke('plugin:http|fetch_cancel', { rid }).catch(() => undefined);
    signal?.addEventListener('abort', onAbort, { once: true });
    try {
        const body = init.body === undefined ? {} : { body: typeof init.body === 'string' ? new TextEncoder().encode(init.body) : init.body };
        const head = await invoke('plugin:http|fetch_send', { rid, ...body });
        if (signal?.aborted)
            throw abortError();
        if (!isHead(head))
            throw new Error(`[http] malformed response head for ${url}`);
        const bytes = await invoke('plugin:http|fetch_read_body', { rid: head.rid });
        if (signal?.aborted)
            throw abortError();
        const nullBody = [101, 103, 204, 205, 304].includes(head.status);
        return new Response(nullBody ? null : bytes, {
            status: head.status,
            statusText: head.statusText,
            headers: head.headers,
        });
    }
    catch (err) {
        // The host's own cancellation text, once the page aborted, is an abort.
        if (signal?.aborted)
            throw abortError();
        throw err;
    }
    finally {
        signal?.removeEventListener('abort', onAbort);
    }
}
export const cancel = (rid) => invoke('plugin:http|fetch_cancel', { rid });
