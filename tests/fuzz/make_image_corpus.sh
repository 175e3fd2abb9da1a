#!/usr/bin/env bash
# Makes the seeds of fuzz_image (committed in corpus/image): small JPEG, PNG
# and WebP files covering the decoders' roads. Rerun only to change them.
#   tests/fuzz/make_image_corpus.sh
set -euo pipefail
cd "$(dirname "$0")"
out=$PWD/corpus/image
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"
convert -size 32x24 plasma:fractal -seed 3 base.ppm
convert base.ppm -colorspace Gray base.pgm
jp() { cjpeg -quality 85 "$@"; }
jp base.ppm >"$out/baseline.jpg"
jp -progressive base.ppm >"$out/progressive.jpg"
jp -arithmetic base.ppm >"$out/arithmetic.jpg"
jp -arithmetic -progressive base.ppm >"$out/arithmetic-progressive.jpg"
jp -restart 1 base.ppm >"$out/restart-rows.jpg"
jp -restart 2B -progressive base.ppm >"$out/restart-blocks-progressive.jpg"
for s in 1x1 2x1 1x2 2x2 4x1 4x2; do jp -sample "$s" base.ppm >"$out/sample-$s.jpg"; done
jp base.pgm >"$out/grey.jpg"
convert base.ppm -colorspace CMYK -quality 85 "$out/cmyk.jpg"
profile=/usr/share/color/icc/ghostscript/srgb.icc
[ -f "$profile" ] && jp -icc "$profile" base.ppm >"$out/icc.jpg"
# EXIF in both byte orders, with GPS and a maker note, at every orientation.
for order in II MM; do
  for o in 1 3 6 8; do
    f="$out/exif-$order-$o.jpg"
    cp "$out/baseline.jpg" "$f"
    exiftool -q -overwrite_original -ExifByteOrder="$( [ $order = II ] && echo Little-endian || echo Big-endian )" \
      -Orientation#="$o" -Make=Canon -Model="EOS 5D" -DateTimeOriginal="2024:05:06 07:08:09" \
      -GPSLatitude=31.2 -GPSLatitudeRef=N -GPSLongitude=121.5 -GPSLongitudeRef=E \
      -MakerNoteUnknownBinary= "$f" 2>/dev/null || true
  done
done
cp "$out/exif-MM-6.jpg" "$work/m.jpg"
exiftool -q -overwrite_original -MakerNote='0123456789abcdef0123456789abcdef' "$work/m.jpg" 2>/dev/null || true
cp "$work/m.jpg" "$out/exif-makernote.jpg"
# Cut files: in the headers, in the first scan, before EOI.
head -c 200 "$out/baseline.jpg" >"$out/cut-header.jpg"
head -c 700 "$out/progressive.jpg" >"$out/cut-progressive.jpg"
f="$out/baseline.jpg"; head -c $(( $(stat -c %s "$f") - 2 )) "$f" >"$out/cut-eoi.jpg"
# PNG: palette, 16-bit, interlaced, grey, grey with alpha, RGBA.
convert base.ppm -colors 16 PNG8:"$out/palette.png"
convert base.ppm -depth 16 PNG48:"$out/rgb16.png"
convert base.ppm -interlace PNG PNG24:"$out/interlaced.png"
convert base.pgm PNG8:"$out/grey.png"
convert base.pgm -alpha set -channel A -evaluate set 50% PNG:"$out/grey-alpha.png"
convert base.ppm -alpha set -channel A -fx 'i/w' PNG32:"$out/rgba.png"
head -c 300 "$out/rgba.png" >"$out/cut.png"
# WebP: lossy, lossless, lossy with alpha.
convert base.ppm base.png
convert base.ppm -alpha set -channel A -fx 'j/h' alpha.png
cwebp -quiet -q 80 base.png -o "$out/lossy.webp"
cwebp -quiet -lossless base.png -o "$out/lossless.webp"
cwebp -quiet -q 80 alpha.png -o "$out/alpha.webp"
ls "$out" | wc -l
