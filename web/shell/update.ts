// Update check. The manifest fetch and the update dialog are not built yet:
// until then the check finds nothing and the menu item does nothing visible.

export interface UpdateInfo {
  version: string;
  downloadUrl: string;
  signatureUrl: string;
  releaseNotes: string;
  timestamp: string;
}

/** Resolves with the newer version's details, or null when there is none. */
export async function checkForUpdate(_silent: boolean): Promise<UpdateInfo | null> {
  return null;
}

/** Downloads and starts the installer; reports progress in percent. */
export async function downloadAndRunUpdate(_onProgress: (percent: number) => void): Promise<void> {}
