// The one way the interface keeps settings in local storage. Every record
// names its key, how to check a stored value and what to use instead, so a
// hand-edited, truncated or older value can never reach a page's state.
// Records that "重置初始化" forgets say so here instead of in a list kept by
// hand elsewhere.

export interface RecordSpec<T> {
  key: string;
  /** The usable value, or null when the stored one cannot be used. */
  validate: (raw: unknown) => T | null;
  /** Fresh defaults; called each time so callers may mutate the result. */
  defaults: () => T;
  /**
   * Brings an older stored shape up to date before it is validated. Stored
   * formats other programs or older versions wrote stay readable this way.
   */
  migrate?: (raw: unknown) => unknown;
  /** Whether "重置初始化" removes this key. */
  reset?: boolean;
  /**
   * Where the key falls in the reset's removal order (lower first). Records of
   * several features interleave in that order, so module load order cannot
   * decide it; keys without a position follow in the order they were defined.
   */
  resetOrder?: number;
  /** "json" (default) stores JSON; "text" stores the string itself. */
  format?: 'json' | 'text';
}

export interface StoredRecord<T> {
  readonly key: string;
  /** The stored value if it validates, else the defaults. Never throws. */
  load(): T;
  /** Whether a value is stored at all (valid or not). */
  exists(): boolean;
  /** False when the storage is full or blocked; the value is then not kept. */
  save(value: T): boolean;
  remove(): void;
}

type Area = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

let areaOverride: Area | null | undefined;

/** Tests and display-free callers may swap the backing store. */
export function setStorageArea(area: Area | null | undefined): void {
  areaOverride = area;
}

/** The backing store, or null where local storage is blocked. */
export function storageArea(): Area | null {
  if (areaOverride !== undefined) return areaOverride;
  try {
    return typeof window !== 'undefined' ? window.localStorage : typeof localStorage !== 'undefined' ? localStorage : null;
  } catch {
    // Storage access throws in some sandboxed contexts.
    return null;
  }
}

/** The window event of "重置初始化"; every provider and page listens to it. */
export const RESET_EVENT = 'vq:reset-init';

// Insertion order of a Map is the definition order, the tie-breaker.
const resetRegistry = new Map<string, number | undefined>();

/** Keys that "重置初始化" removes, in removal order. */
export function resetKeys(): readonly string[] {
  const defined = [...resetRegistry.keys()];
  const position = (key: string) => resetRegistry.get(key) ?? Number.POSITIVE_INFINITY;
  return defined
    .map((key, index) => ({ key, index }))
    .sort((a, b) => position(a.key) - position(b.key) || a.index - b.index)
    .map((entry) => entry.key);
}

/**
 * Adds a key to the reset (e.g. one of a family of preset keys). Defining a
 * key twice keeps one entry; a later definition may supply the position the
 * first one lacked.
 */
export function registerResetKey(key: string, order?: number): void {
  const known = resetRegistry.get(key);
  if (resetRegistry.has(key) && (known !== undefined || order === undefined)) return;
  resetRegistry.set(key, order);
}

export function readRaw(key: string): string | null {
  try {
    return storageArea()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeRaw(key: string, value: string): boolean {
  const area = storageArea();
  if (!area) return false;
  try {
    area.setItem(key, value);
    return true;
  } catch {
    // A full or blocked storage only loses the remembered choice.
    return false;
  }
}

export function removeRaw(key: string): boolean {
  try {
    storageArea()?.removeItem(key);
    return true;
  } catch {
    return false;
  }
}

export function defineRecord<T>(spec: RecordSpec<T>): StoredRecord<T> {
  if (spec.reset) registerResetKey(spec.key, spec.resetOrder);
  const format = spec.format ?? 'json';
  const decode = (text: string): unknown => (format === 'text' ? text : JSON.parse(text));

  return {
    key: spec.key,
    load() {
      const text = readRaw(spec.key);
      if (text === null) return spec.defaults();
      try {
        let raw = decode(text);
        if (spec.migrate) raw = spec.migrate(raw);
        return spec.validate(raw) ?? spec.defaults();
      } catch {
        return spec.defaults();
      }
    },
    exists() {
      return readRaw(spec.key) !== null;
    },
    save(value) {
      let text: string;
      try {
        text = format === 'text' ? String(value) : JSON.stringify(value);
      } catch {
        return false;
      }
      return writeRaw(spec.key, text);
    },
    remove() {
      removeRaw(spec.key);
    },
  };
}

// Small validators most records are built from.

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A finite number clamped into [min, max], else the fallback. */
export function clampNumber(value: unknown, min: number, max: number, fallback: number): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  if (!Number.isFinite(n)) return fallback;
  return Math.min(max, Math.max(min, n));
}

export function oneOf<const V extends readonly unknown[]>(value: unknown, allowed: V, fallback: V[number]): V[number] {
  return allowed.includes(value) ? (value as V[number]) : fallback;
}

export function stringOr(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

export function booleanOr(value: unknown, fallback: boolean): boolean {
  return typeof value === 'boolean' ? value : fallback;
}
