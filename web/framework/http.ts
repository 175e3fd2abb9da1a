// HTTP plug-in: the page's only road to the network (the page's own fetch is
// limited by the content security policy). Addresses outside the allowed
// scope are refused by the host.
import { invoke } from './bridge';

export interface HttpRequestInit {
  method?: string;
  headers?: Record<string, string>;
  body?: string | Uint8Array;
  /** Milliseconds; the host aborts the request after it. */
  connectTimeout?: number;
}

/**
 * A fetch that travels through the host. Resolves with a standard Response
 * once the whole body arrived (bodies here are small: manifests, reports).
 */
export async function fetch(url: string, init: HttpRequestInit = {}): Promise<Response> {
  const rid = await invoke<number>('plugin:http|fetch', {
    clientConfig: {
      method: init.method ?? 'GET',
      url,
      headers: Object.entries(init.headers ?? {}),
      connectTimeout: init.connectTimeout ?? null,
    },
  });
  const head = await invoke<{ status: number; statusText: string; headers: [string, string][]; url: string; rid: number }>(
    'plugin:http|fetch_send',
    { rid, ...(init.body !== undefined ? { body: typeof init.body === 'string' ? new TextEncoder().encode(init.body) : init.body } : {}) },
  );
  const body = await invoke<ArrayBuffer>('plugin:http|fetch_read_body', { rid: head.rid });
  const nullBody = [101, 103, 204, 205, 304].includes(head.status);
  return new Response(nullBody ? null : body, {
    status: head.status,
    statusText: head.statusText,
    headers: head.headers,
  });
}

export const cancel = (rid: number) => invoke<void>('plugin:http|fetch_cancel', { rid });
