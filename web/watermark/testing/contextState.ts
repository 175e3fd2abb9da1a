// The drawing state a 2D context keeps for the Node stand-ins: one property
// per state field, saved and restored together with the translation.

export interface Translation {
  tx: number;
  ty: number;
}

/**
 * Adds accessors for every field of `initial` to `target`, with `save`,
 * `restore`, `translate` and `rotate` (not kept). `accept` lets a field
 * refuse a value as a browser would; a refused value leaves the field as it was.
 */
export function withContextState<S extends object, T extends object>(
  target: T,
  initial: S,
  accept: { [K in keyof S]?: (value: S[K]) => boolean } = {},
) {
  let state: S & Translation = { ...initial, tx: 0, ty: 0 };
  const stack: (S & Translation)[] = [];
  for (const key of Object.keys(initial) as (keyof S)[]) {
    Object.defineProperty(target, key, {
      enumerable: true,
      get: () => state[key],
      set: (value: S[typeof key]) => {
        if (accept[key]?.(value) ?? true) (state as S)[key] = value;
      },
    });
  }
  const ops = {
    save: () => void stack.push({ ...state }),
    restore: () => {
      state = stack.pop() ?? state;
    },
    translate: (x: number, y: number) => {
      state.tx += x;
      state.ty += y;
    },
    rotate: () => undefined,
  };
  return { context: Object.assign(target, ops) as T & S & typeof ops, current: () => state };
}
