import { commands, isNativeShell } from '../framework';

export type OutputBytes = Uint8Array | ArrayBuffer | Blob;

/** Raw bytes for the host: a Blob must never travel as a request body (WebKit crashes on it). */
async function toBytes(bytes: OutputBytes): Promise<Uint8Array> {
  if (bytes instanceof Uint8Array) return bytes;
  if (bytes instanceof ArrayBuffer) return new Uint8Array(bytes);
  return new Uint8Array(await bytes.arrayBuffer());
}

export const DOWNLOAD_URL_LIFETIME_MS = 30_000;

/** Offers bytes as a browser download under `fileName`. */
export function downloadBlob(bytes: OutputBytes, fileName: string, mimeType = 'application/octet-stream'): void {
  const blob = new Blob([bytes as BlobPart], { type: mimeType });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_URL_LIFETIME_MS);
  }
}

/**
 * Writes an output file: to `fullPath` inside the desktop app (the host
 * creates a missing parent folder), as a download elsewhere. Resolves with
 * the host's answer (true when written); a failing command rejects with its text.
 */
export async function writeOutputFile(bytes: OutputBytes, fileName: string, fullPath: string): Promise<boolean> {
  if (isNativeShell()) {
    const answer = await commands.writeFileContent(fullPath, await toBytes(bytes));
    return answer === true;
  }
  downloadBlob(bytes, fileName);
  return true;
}
