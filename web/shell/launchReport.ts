// Launch report. Not built yet: sends nothing.
export async function trackLaunch(): Promise<void> {}
