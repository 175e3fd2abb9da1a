// The one core budget every pool in the page is sized from. The web view's
// navigator.hardwareConcurrency counts the machine's cores even when the app
// is confined to fewer (taskset, a container's CPU set); workers past those
// only starve the page's thread. The host knows the process's CPU affinity
// (plugin:encoder|cores), so it is asked once and the answer kept.
import { invoke, isNativeShell } from './bridge';

let known: number | null = null;
let asking: Promise<number> | null = null;

function machineCores(): number {
  const n = typeof navigator !== 'undefined' ? navigator.hardwareConcurrency : 0;
  return typeof n === 'number' && Number.isInteger(n) && n > 0 ? n : 2;
}

async function askHost(): Promise<number | null> {
  if (!isNativeShell()) return null;
  try {
    const reply = (await invoke('plugin:encoder|cores', {})) as { cores?: unknown } | null;
    const cores = reply?.cores;
    return typeof cores === 'number' && Number.isInteger(cores) && cores > 0 ? cores : null;
  } catch {
    return null;
  }
}

/** The cores the app may run on: its CPU affinity, or the machine's count where the host cannot tell. */
export function usableCores(): Promise<number> {
  if (known !== null) return Promise.resolve(known);
  asking ??= askHost().then((cores) => (known = cores ?? machineCores()));
  return asking;
}

/**
 * The same budget for a caller that cannot wait: the host's answer once it
 * came, the machine's count until then (the question goes out at once).
 */
export function usableCoresNow(): number {
  if (known === null) void usableCores();
  return known ?? machineCores();
}

/**
 * Workers for a pool that does per-pixel work beside the page: one core is
 * left to the page's thread from three cores up, at most `max`.
 */
export function workerBudget(cores: number, max: number): number {
  return Math.max(1, Math.min(max, cores <= 2 ? cores : cores - 1));
}

/** For tests: forget the answer, or fix it. */
export function setUsableCores(cores: number | null): void {
  known = cores;
  asking = null;
}
