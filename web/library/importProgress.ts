// Photos a disk import is still reading, by path. An import adds a
// placeholder for every file at once and reads them a few at a time; a batch
// or an export started meanwhile waits here for the photos it needs instead
// of failing them for being late.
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
    if (reading.has(path)) continue;
    let settle!: (outcome: ReadOutcome) => void;
    const done = new Promise<ReadOutcome>((resolve) => (settle = resolve));
    reading.set(path, { done, settle });
  }
}

export function finishReading(path: string, outcome: ReadOutcome): void {
  const r = reading.get(path);
  if (!r) return;
  reading.delete(path);
  r.settle(outcome);
}

/** The outcome of the import reading `path`, or null when no import is reading it. */
export function whenRead(path: string): Promise<ReadOutcome> | null {
  return reading.get(path)?.done ?? null;
}
