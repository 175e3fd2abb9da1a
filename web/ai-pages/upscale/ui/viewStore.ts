// A run's bar, tile counter and remaining time change with every tile and
// every 120 ms of creep. Held in the provider's context they re-rendered
// the whole page (settings, model cards, preview) on each change, on the
// page's thread while the model ran; held here, only the parts that show
// them render again.
import { useSyncExternalStore } from 'react';

export type Update<T> = T | ((prev: T) => T);

export class ViewStore<T> {
  private listeners = new Set<() => void>();

  constructor(private value: T) {}

  readonly get = (): T => this.value;

  readonly set = (next: Update<T>): void => {
    const value = typeof next === 'function' ? (next as (prev: T) => T)(this.value) : next;
    if (Object.is(value, this.value)) return;
    this.value = value;
    for (const listener of [...this.listeners]) listener();
  };

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

/** What `pick` takes from the store's value; the component renders again only when that changes. */
export function useView<T, U>(store: ViewStore<T>, pick: (value: T) => U): U {
  return useSyncExternalStore(store.subscribe, () => pick(store.get()));
}
