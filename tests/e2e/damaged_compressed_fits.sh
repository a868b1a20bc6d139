#!/usr/bin/env bash
# corvane-host against Rice-compressed FITS images whose tiles hold garbage
# (every byte 0xFF, each tile keeping a valid length and place): the FITS
# library's decoder would read past the tiles, far enough on a long tile to
# crash. Both roads refuse them with a message, and read sound tiles of the
# same layout. Then against damaged compression keywords, which the library
# reads as soon as it counts a file's HDUs: it divides by a tile size or a
# Rice block size (0 killed the host with SIGFPE), refuses others (the file
# was then said to hold only an empty primary array) and allocates a tile of
# the size they give (gigabytes for a small image).
set -euo pipefail
source "$(dirname "$0")/common.bash"

echo '{ "process": "Corvane", "version": 256, "parameters": { "sequence": [], "brush": [] } }' > "$work/none.json"
for bits in 8 16 32; do
  fits rice "$work/sound-$bits.fits" "$bits" 100 50 0 77
  "$host" execute "$work/none.json" "$work/sound-$bits.fits" -o "$work/out.fits" 2>"$work/err.txt" \
    || fail "sound $bits-bit tiles refused: $(cat "$work/err.txt")"
  fits expect "$work/out.fits" 0 0 0 77 99 49 0 77
  fits rice "$work/damaged-$bits.fits" "$bits" 100 50 0 77 255
done
fits rice "$work/damaged-long.fits" 32 1000000 1 0 77 255

# One row per damaged header: its name, its planes (0: a 2-D image) and the
# keywords changed in the compressed HDU of a sound 20 x 10 image.
damaged_headers=(
  "block-size-0 0 ZVAL1=0"
  "block-size-negative 0 ZVAL1=-16"
  "tile-width-0 0 ZTILE1=0"
  "tile-height-0 0 ZTILE2=0"
  "tile-width-half 0 ZTILE1=0.5"
  "tile-width-negative 0 ZTILE1=-1"
  "tile-width-1-on-rows 0 ZTILE1=1"
  "tile-height-2-on-rows 0 ZTILE2=2"
  "tile-height-huge 0 ZTILE2=2147483647"
  "tile-width-huge-rgb 3 ZTILE1=2147483647"
  "tile-width-twice 0 +ZTILE1=0"
  "width-changed 0 ZNAXIS1=40"
  "height-changed 0 ZNAXIS2=11"
  "height-0 0 ZNAXIS2=0"
  "axes-0 0 ZNAXIS=0"
  "axes-7 0 ZNAXIS=7"
  "bitpix-7 0 ZBITPIX=7"
  "compression-unknown 0 ZCMPTYPE='RICE_9'"
)
damaged=(damaged-8 damaged-16 damaged-32 damaged-long)
for row in "${damaged_headers[@]}"; do
  read -r name planes changes <<< "$row"
  # shellcheck disable=SC2086 # the changes are separate words
  fits rice "$work/$name.fits" 16 20 10 "$planes" 77 - $changes
  damaged+=("$name")
done

# A tile larger than the image along an axis is sound: the library writes
# such tiles when asked for them.
fits rice "$work/tile-beyond-width.fits" 16 20 10 0 77 - ZTILE1=64
"$host" execute "$work/none.json" "$work/tile-beyond-width.fits" -o "$work/out.fits" 2>"$work/err.txt" \
  || fail "a tile beyond the image's width refused: $(cat "$work/err.txt")"
fits expect "$work/out.fits" 19 9 0 77

# Each damaged file is refused by execute (status 1, the previous output
# untouched) and by the script's open (the window keeps its image).
echo "previous" > "$work/out.fits"
echo "open sound sound-16.fits" > "$work/open.script"
for name in "${damaged[@]}"; do
  status=0
  "$host" execute "$work/none.json" "$work/$name.fits" -o "$work/out.fits" 2>"$work/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status: $(cat "$work/err.txt")"
  grep -qF "Cannot read FITS file '$work/$name.fits': damaged compressed image data." "$work/err.txt" \
    || fail "$name: $(cat "$work/err.txt")"
  [ "$(cat "$work/out.fits")" = "previous" ] || fail "$name: the previous output was touched"
  printf 'open sound %s.fits\nexpect-message Cannot read FITS file\nexpect-message damaged compressed image data\n' \
    "$name" >> "$work/open.script"
done
echo "expect-image sound sound-16.fits" >> "$work/open.script"
"$host" script "$work/open.script" 2>"$work/err.txt" || fail "open.script failed: $(cat "$work/err.txt")"
echo "damaged compressed FITS: ok"
