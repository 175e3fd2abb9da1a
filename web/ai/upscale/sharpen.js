/** Sharpens in place; nothing under 3 pixels a side or for an amount at or under 0. */
export function unsharpMaskPixels(pixels, amount) {
    const { data, width: w, height: h } = pixels;
    if (!(amount > 0) || w < 3 || h < 3)
        return;
    const row = w * 4;
    const across = new Uint8ClampedArray(data.length);
    for (let y = 0; y < h; y++) {
        const o = y * row;
        for (let x = 0; x < w; x++) {
            const l = o + Math.max(0, x - 1) * 4;
            const c = o + x * 4;
            const r = o + Math.min(w - 1, x + 1) * 4;
            for (let ch = 0; ch < 3; ch++)
                across[c + ch] = (data[l + ch] + 2 * data[c + ch] + data[r + ch]) / 4;
        }
    }
    for (let y = 0; y < h; y++) {
        const up = Math.max(0, y - 1) * row;
        const o = y * row;
        const down = Math.min(h - 1, y + 1) * row;
        for (let x = 0; x < row; x += 4) {
            for (let ch = 0; ch < 3; ch++) {
                const i = o + x + ch;
                const blur = (across[up + x + ch] + 2 * across[i] + across[down + x + ch]) / 4;
                const value = data[i];
                // The clamped array clamps; the sum is rounded like every stored byte.
                data[i] = value + amount * (value - blur);
            }
        }
    }
}
