// Pixel size from the first bytes of a file, so the library can ask for a
// small decode of a 24-megapixel photo instead of decoding it whole first.

export interface PixelSize {
  width: number;
  height: number;
}

function u16be(b: Uint8Array, o: number): number {
  return (b[o] << 8) | b[o + 1];
}
function u16le(b: Uint8Array, o: number): number {
  return b[o] | (b[o + 1] << 8);
}
function u32be(b: Uint8Array, o: number): number {
  return ((b[o] << 24) >>> 0) + (b[o + 1] << 16) + (b[o + 2] << 8) + b[o + 3];
}
function i32le(b: Uint8Array, o: number): number {
  return b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (b[o + 3] << 24);
}
function ascii(b: Uint8Array, o: number, n: number): string {
  if (o + n > b.length) return '';
  return String.fromCharCode(...b.subarray(o, o + n));
}

function valid(width: number, height: number): PixelSize | null {
  return width > 0 && height > 0 && Number.isFinite(width) && Number.isFinite(height) ? { width, height } : null;
}

function jpegSize(b: Uint8Array): PixelSize | null {
  let o = 2;
  while (o + 4 <= b.length) {
    if (b[o] !== 0xff) return null;
    const marker = b[o + 1];
    if (marker === 0xff) {
      o += 1;
      continue;
    }
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      o += 2;
      continue;
    }
    if (marker === 0xda || marker === 0xd9) return null;
    const len = u16be(b, o + 2);
    if (len < 2) return null;
    const isSof = marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
    if (isSof) {
      if (o + 9 > b.length) return null;
      return valid(u16be(b, o + 7), u16be(b, o + 5));
    }
    o += 2 + len;
  }
  return null;
}

/** Width and height stored in the header of a JPEG, PNG, GIF, BMP or WebP file; null when unknown. */
export function readImageSize(bytes: Uint8Array): PixelSize | null {
  const b = bytes;
  if (b.length < 16) return null;
  if (b[0] === 0xff && b[1] === 0xd8) return jpegSize(b);
  if (b[0] === 0x89 && ascii(b, 1, 3) === 'PNG') {
    return b.length >= 24 && ascii(b, 12, 4) === 'IHDR' ? valid(u32be(b, 16), u32be(b, 20)) : null;
  }
  if (ascii(b, 0, 4) === 'GIF8') return valid(u16le(b, 6), u16le(b, 8));
  if (b[0] === 0x42 && b[1] === 0x4d && b.length >= 26) {
    const dib = i32le(b, 14);
    if (dib === 12) return valid(u16le(b, 18), u16le(b, 20));
    return valid(Math.abs(i32le(b, 18)), Math.abs(i32le(b, 22)));
  }
  if (ascii(b, 0, 4) === 'RIFF' && ascii(b, 8, 4) === 'WEBP' && b.length >= 30) {
    const chunk = ascii(b, 12, 4);
    if (chunk === 'VP8 ') return valid(u16le(b, 26) & 0x3fff, u16le(b, 28) & 0x3fff);
    if (chunk === 'VP8L') {
      const bits = (b[21] | (b[22] << 8) | (b[23] << 16) | (b[24] << 24)) >>> 0;
      return valid((bits & 0x3fff) + 1, ((bits >>> 14) & 0x3fff) + 1);
    }
    if (chunk === 'VP8X') {
      return valid(1 + (b[24] | (b[25] << 8) | (b[26] << 16)), 1 + (b[27] | (b[28] << 8) | (b[29] << 16)));
    }
  }
  return null;
}
