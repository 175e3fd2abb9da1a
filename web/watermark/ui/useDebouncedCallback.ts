import { useEffect, useRef } from 'react';

/**
 * A function that calls the latest `fn` `ms` after its last call. The last
 * pending call is still made when the component goes away, so a value set
 * just before a panel closes is not lost.
 */
export function useDebouncedCallback<A extends unknown[]>(fn: (...args: A) => void, ms: number): (...args: A) => void {
  const fnRef = useRef(fn);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const pending = useRef<A | null>(null);
  useEffect(() => {
    fnRef.current = fn;
  });
  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
      if (pending.current) fnRef.current(...pending.current);
    },
    [],
  );
  const call = useRef((...args: A) => {
    pending.current = args;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      const a = pending.current;
      pending.current = null;
      if (a) fnRef.current(...a);
    }, ms);
  });
  return call.current;
}
