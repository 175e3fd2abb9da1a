// Photos a disk import is reading or has read, by path. An import adds a
// placeholder for every file at once and reads them a few at a time; a batch
// or an export started meanwhile holds those placeholders and waits here for
// the photos it needs instead of failing them for being late. How a read
// ended is kept (a few fields per path), since the batch may reach a photo
// long after the import has filled it in.
import type { SharedImage } from './types';

/** What the import filled in for a photo, or null when it could not read it. */
export type ReadOutcome = Partial<SharedImage> | null;

interface Reading {
  done: Promise<ReadOutcome>;
  settle: (outcome: ReadOutcome) => void;
}

const reading = new Map<string, Reading>();

export function beginReading(paths: readonly string[]): void {
  for (const path of paths) {
    let settle!: (outcome: ReadOutcome) => void;
    const done = new Promise<ReadOutcome>((resolve) => (settle = resolve));
    reading.set(path, { done, settle });
  }
}

/** How the read of `path` ended; only its first end counts. */
export function finishReading(path: string, outcome: ReadOutcome): void {
  const r = reading.get(path);
  if (!r) return;
  r.settle(outcome);
  r.settle = () => undefined;
}

/** How the import's read of `path` ended (waiting while it goes on), or null when no import read it. */
export function whenRead(path: string): Promise<ReadOutcome> | null {
  return reading.get(path)?.done ?? null;
}
