// A recording of the draw calls one pass makes on a context, and its replay:
// the benchmarks' reference issues the same calls without the app's logic.

/** A method call with its arguments, or a property set. */
export type DrawCall = [string, unknown[]] | ['=', string, unknown];

/** `target` seen through a proxy that appends every call and property set to `calls`. */
export function recordDrawCalls<T extends object>(target: T, calls: DrawCall[]): T {
  return new Proxy(target, {
    get(t, key) {
      const v = Reflect.get(t, key, t);
      if (typeof v !== 'function') return v;
      return (...args: unknown[]) => {
        calls.push([String(key), args]);
        return (v as (...a: unknown[]) => unknown).apply(t, args);
      };
    },
    set(t, key, value) {
      calls.push(['=', String(key), value]);
      return Reflect.set(t, key, value, t);
    },
  });
}

export function replayDrawCalls(ctx: object, calls: readonly DrawCall[]): void {
  const c = ctx as Record<string, unknown>;
  for (const call of calls) {
    if (call[0] === '=') c[call[1] as string] = call[2];
    else (c[call[0]] as (...a: unknown[]) => unknown).apply(ctx, call[1] as unknown[]);
  }
}
