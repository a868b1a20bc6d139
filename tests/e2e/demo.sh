#!/usr/bin/env bash
# corvane-host demo paints its built-in instance on its built-in sky, without
# and with a mask, and writes FITS files and PNG previews into the folder, and
# a picture of the interface window.
set -euo pipefail
host="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "$*"; exit 1; }

output="$("$host" demo "$work/out" 2>/dev/null)"
grep -qF "$work/out" <<<"$output" || fail "the demo did not say where: $output"
for name in sky mask painted painted-with-mask; do
  [ "$(head -c 30 "$work/out/$name.fits")" = "SIMPLE  =                    T" ] || fail "$name.fits is not FITS"
  [ "$(head -c 8 "$work/out/$name.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$name.png is not PNG"
done
[ "$(head -c 8 "$work/out/interface.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "interface.png is not PNG"
[ "$(python3 "$here/png.py" block "$work/out/interface.png" 000000 | cut -d' ' -f3-)" = "80 80" ] \
  || fail "interface.png shows no brush swatch"
cmp -s "$work/out/sky.fits" "$work/out/painted.fits" && fail "the demo painted nothing"
cmp -s "$work/out/painted.fits" "$work/out/painted-with-mask.fits" && fail "the mask changed nothing"

# The stored painting runs through execute with the same results.
"$host" execute "$work/out/painting.json" "$work/out/sky.fits" -o "$work/again.fits" 2>/dev/null
cmp "$work/again.fits" "$work/out/painted.fits" || fail "execute differs from the demo"
"$host" execute "$work/out/painting.json" "$work/out/sky.fits" --mask "$work/out/mask.fits" -o "$work/again-masked.fits" 2>/dev/null
cmp "$work/again-masked.fits" "$work/out/painted-with-mask.fits" || fail "execute with the mask differs from the demo"

# Without an argument it writes into demo-output in the current folder.
( cd "$work" && "$host" demo >/dev/null 2>&1 )
[ -f "$work/demo-output/painted.png" ] || fail "no demo-output folder"
echo "demo: ok"
