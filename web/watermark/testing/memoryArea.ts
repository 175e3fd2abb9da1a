// An in-memory stand-in for local storage in Node tests.
type Area = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> & { keys(): string[] };

export function memoryArea(): Area {
  const map = new Map<string, string>();
  const area: Area = {
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, String(v)),
    removeItem: (k) => void map.delete(k),
    keys: () => [...map.keys()],
  };
  memoryArea.last = area;
  return area;
}
memoryArea.last = null as Area | null;
