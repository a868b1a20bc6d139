#!/usr/bin/env bash
# corvane-host demo paints its built-in instance on its built-in sky, without
# and with a mask, and writes FITS files and PNG previews into the folder, and
# a picture of the interface window.
set -euo pipefail
source "$(dirname "$0")/common.bash"

output="$(env -u XDG_RUNTIME_DIR "$host" demo "$work/out" 2>"$work/err.txt")"
grep -qF "$work/out" <<<"$output" || fail "the demo did not say where: $output"
# The terminal shows the demo's progress, and none of the toolkit's chatter.
if grep -v '^Executing Corvane sequence: ' "$work/err.txt"; then fail "the demo said more than its progress"; fi
for name in sky mask painted painted-with-mask; do
  [ "$(head -c 30 "$work/out/$name.fits")" = "SIMPLE  =                    T" ] || fail "$name.fits is not FITS"
  [ "$(head -c 8 "$work/out/$name.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$name.png is not PNG"
done
[ "$(head -c 8 "$work/out/session-interface.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "session-interface.png is not PNG"
[ "$(python3 "$here/png.py" block "$work/out/session-interface.png" 000000 | cut -d' ' -f3-)" = "80 80" ] \
  || fail "session-interface.png shows no brush swatch"
cmp -s "$work/out/sky.fits" "$work/out/painted.fits" && fail "the demo painted nothing"
cmp -s "$work/out/painted.fits" "$work/out/painted-with-mask.fits" && fail "the mask changed nothing"

# The stored painting runs through execute with the same results.
"$host" execute "$work/out/painting.json" "$work/out/sky.fits" -o "$work/again.fits" 2>/dev/null
cmp "$work/again.fits" "$work/out/painted.fits" || fail "execute differs from the demo"
"$host" execute "$work/out/painting.json" "$work/out/sky.fits" --mask "$work/out/mask.fits" -o "$work/again-masked.fits" 2>/dev/null
cmp "$work/again-masked.fits" "$work/out/painted-with-mask.fits" || fail "execute with the mask differs from the demo"

# The interactive session: a picture of each step, its instance, the commit
# equal to that instance replayed on the sky, the large sky painted.
for name in session-0-brush-cursor session-1-first-stroke session-3-third-stroke session-5-redo session-6-masked \
            road-1-applied-twice-the-size road-2-committed road-3-commit-undone road-4-commit-redone; do
  [ "$(head -c 8 "$work/out/$name.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$name.png is not PNG"
done
cmp -s "$work/out/session-1-first-stroke.png" "$work/out/session-0-brush-cursor.png" && fail "the first stroke shows nothing"
cmp -s "$work/out/session-4-undo.png" "$work/out/session-3-third-stroke.png" && fail "the undo shows nothing"
"$host" execute "$work/out/session-painting.json" "$work/out/sky.fits" -o "$work/session-replay.fits" 2>/dev/null
cmp "$work/session-replay.fits" "$work/out/road-2-committed.fits" || fail "the commit differs from its instance replayed"
cmp -s "$work/out/road-1-applied-twice-the-size.fits" "$work/out/sky-large.fits" && fail "the large sky is unpainted"

# Without an argument it writes into demo-output in the current folder.
( cd "$work" && "$host" demo >/dev/null 2>&1 )
[ -f "$work/demo-output/painted.png" ] || fail "no demo-output folder"
echo "demo: ok"
