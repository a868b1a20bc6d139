#!/usr/bin/env bash
# corvane-host against Rice-compressed FITS images whose tiles hold garbage
# (every byte 0xFF, each tile keeping a valid length and place): the FITS
# library's decoder would read past the tiles, far enough on a long tile to
# crash. Both roads refuse them with a message, and read sound tiles of the
# same layout.
set -euo pipefail
source "$(dirname "$0")/common.bash"

echo '{ "process": "Corvane", "version": 256, "parameters": { "sequence": [], "brush": [] } }' > "$work/none.json"
for bits in 8 16 32; do
  fits rice "$work/sound-$bits.fits" "$bits" 100 50 77
  "$host" execute "$work/none.json" "$work/sound-$bits.fits" -o "$work/out.fits" 2>"$work/err.txt" \
    || fail "sound $bits-bit tiles refused: $(cat "$work/err.txt")"
  fits expect "$work/out.fits" 0 0 0 77 99 49 0 77
  fits rice "$work/damaged-$bits.fits" "$bits" 100 50 77 255
done
fits rice "$work/damaged-long.fits" 32 1000000 1 77 255

echo "previous" > "$work/out.fits"
for name in damaged-8 damaged-16 damaged-32 damaged-long; do
  status=0
  "$host" execute "$work/none.json" "$work/$name.fits" -o "$work/out.fits" 2>"$work/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status: $(cat "$work/err.txt")"
  grep -qF "Cannot read FITS file '$work/$name.fits': damaged compressed image data." "$work/err.txt" \
    || fail "$name: $(cat "$work/err.txt")"
  [ "$(cat "$work/out.fits")" = "previous" ] || fail "$name: the previous output was touched"
done

cat > "$work/open.script" <<'EOF2'
open sound sound-16.fits
open sound damaged-long.fits
expect-message Cannot read FITS file
expect-message damaged compressed image data
expect-image sound sound-16.fits
EOF2
"$host" script "$work/open.script" 2>"$work/err.txt" || fail "open.script failed: $(cat "$work/err.txt")"
echo "damaged compressed FITS: ok"
