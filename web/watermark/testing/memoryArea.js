export function memoryArea() {
    const map = new Map();
    const area = {
        getItem: (k) => map.get(k) ?? null,
        setItem: (k, v) => void map.set(k, String(v)),
        removeItem: (k) => void map.delete(k),
        keys: () => [...map.keys()],
    };
    memoryArea.last = area;
    return area;
}
memoryArea.last = null;
