/**
 * `dict[i − 1]` is class i; class 0 is the blank. Recognisers of this family
 * put a space class after the dictionary (C = entries + 2): it reads as " ",
 * or "hello world" would come back as "helloworld".
 */
export function decodeCtc(data, steps, classes, dict) {
    const spaceClass = classes === dict.length + 2 ? classes - 1 : -1;
    const chars = [];
    let runClass = -1;
    let runSum = 0;
    let runLen = 0;
    const flush = () => {
        if (runClass > 0 && runLen > 0) {
            const t = runClass === spaceClass ? ' ' : dict[runClass - 1];
            if (t !== undefined)
                chars.push({ t, c: runSum / runLen });
        }
    };
    for (let s = 0; s < steps; s++) {
        const base = s * classes;
        let best = 0;
        let max = -Infinity;
        let sum = 0;
        for (let k = 0; k < classes; k++) {
            const v = data[base + k];
            sum += v;
            if (v > max) {
                max = v;
                best = k;
            }
        }
        let p = max;
        if (!(sum >= 0.999 && sum <= 1.001 && max <= 1.0001)) {
            let denom = 0;
            for (let k = 0; k < classes; k++)
                denom += Math.exp(data[base + k] - max);
            p = 1 / denom;
        }
        if (best !== runClass) {
            flush();
            runClass = best;
            runSum = 0;
            runLen = 0;
        }
        runSum += p;
        runLen++;
    }
    flush();
    // \s covers U+3000, the ideographic space.
    let start = 0;
    let end = chars.length;
    while (start < end && /^\s+$/u.test(chars[start].t))
        start++;
    while (end > start && /^\s+$/u.test(chars[end - 1].t))
        end--;
    const kept = chars.slice(start, end);
    const score = kept.length > 0 ? kept.reduce((a, c) => a + c.c, 0) / kept.length : 0;
    return { text: kept.map((c) => c.t).join(''), score, chars: kept };
}
