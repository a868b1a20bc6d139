#!/usr/bin/env bash
# corvane-host script: render and screenshot of a painting session on the
# demo's sky, pictures of the expected size; the painting leaves with cancel.
set -euo pipefail
source "$(dirname "$0")/common.bash"

"$host" demo "$work" >/dev/null 2>&1
cat > "$work/session.script" <<'EOF2'
open sky sky.fits
open mask mask.fits
activate sky
launch
mask sky mask
render sky before.png
enter sky
press sky 100 100
release sky 100 100
press sky 200 150
move sky 300 200 left
release sky 300 200
move sky 350 250
render sky sky-render.png
screenshot screenshot.png
answer yes
cancel
expect-image sky sky.fits
EOF2
"$host" script "$work/session.script" 2>"$work/err.txt" || fail "session failed: $(cat "$work/err.txt")"
size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
[ "$(size "$work/sky-render.png")" = "640x400" ] || fail "render is $(size "$work/sky-render.png")"
# The main window takes most of the offscreen platform's screen of 800 x 800.
[ "$(size "$work/screenshot.png")" = "720x720" ] || fail "screenshot is $(size "$work/screenshot.png")"
cmp -s "$work/sky-render.png" "$work/before.png" && fail "the render shows no painting"
echo "script pictures: ok"
