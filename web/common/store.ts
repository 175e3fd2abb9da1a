// A value kept outside React for what changes many times a second (a run's
// bar, a stage's pan and zoom): only the components that read it render
// again, and only when what they read changed.
import { useSyncExternalStore } from 'react';

export type Update<T> = T | ((prev: T) => T);

export class Store<T> {
  private readonly listeners = new Set<() => void>();

  /**
   * `same`: when a new value shows nothing new (no listener is told);
   * `accept`: a value the store refuses keeps the one it has.
   */
  constructor(
    private value: T,
    private readonly same: (a: T, b: T) => boolean = Object.is,
    private readonly accept: (value: T) => boolean = () => true,
  ) {}

  readonly get = (): T => this.value;

  readonly set = (next: Update<T>): void => {
    const value = typeof next === 'function' ? (next as (prev: T) => T)(this.value) : next;
    if (this.same(value, this.value) || !this.accept(value)) return;
    this.value = value;
    for (const listener of [...this.listeners]) listener();
  };

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}

/** What `pick` takes from the store's value; the component renders again only when that changes. */
export function useStore<T, U>(store: Store<T>, pick: (value: T) => U): U {
  return useSyncExternalStore(store.subscribe, () => pick(store.get()));
}
