#!/usr/bin/env bash
# corvane-host against a FITS image that carries the checksum of its data
# (DATASUM): read as it is, and with its header edited after the sum was
# taken; refused as damaged data, on both roads, once a bit of its samples
# has flipped.
set -euo pipefail
source "$(dirname "$0")/common.bash"

echo '{ "process": "Corvane", "version": 256, "parameters": { "sequence": [], "brush": [] } }' > "$work/none.json"
fits make "$work/sound.fits" 16 32768 30 20 0 4660
fits datasum "$work/sound.fits"
"$host" execute "$work/none.json" "$work/sound.fits" -o "$work/out.fits" 2>"$work/err.txt" \
  || fail "a sound image refused: $(cat "$work/err.txt")"
fits expect "$work/out.fits" 29 19 0 4660

# A comment written into the first card: the header changed, its data not.
cp "$work/sound.fits" "$work/edited.fits"
printf 'edited' | dd of="$work/edited.fits" bs=1 seek=60 conv=notrunc status=none
"$host" execute "$work/none.json" "$work/edited.fits" -o "$work/out.fits" 2>"$work/err.txt" \
  || fail "an image whose header was edited refused: $(cat "$work/err.txt")"

# One bit of the tenth sample flipped.
cp "$work/sound.fits" "$work/flipped.fits"
printf '\x02' | dd of="$work/flipped.fits" bs=1 seek=$((2880 + 18)) conv=notrunc status=none
echo "previous" > "$work/out.fits"
status=0
"$host" execute "$work/none.json" "$work/flipped.fits" -o "$work/out.fits" 2>"$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "flipped: exit status $status: $(cat "$work/err.txt")"
grep -qF "Cannot read FITS file '$work/flipped.fits': damaged or unreadable data (its data does not match its DATASUM)." \
  "$work/err.txt" || fail "flipped: $(cat "$work/err.txt")"
[ "$(cat "$work/out.fits")" = "previous" ] || fail "flipped: the previous output was touched"

cat > "$work/open.script" <<SCRIPT
open sound sound.fits
open sound flipped.fits
expect-message its data does not match its DATASUM
expect-image sound sound.fits
SCRIPT
(cd "$work" && "$host" script open.script) 2>"$work/err.txt" || fail "open.script failed: $(cat "$work/err.txt")"
echo "FITS DATASUM: ok"
