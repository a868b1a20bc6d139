#!/usr/bin/env bash
# corvane-host script: the interface's idea of the pointer follows the
# pointer. A stroke ends when its button is let go, also when a message box
# took the release: the next move, without the button, paints nothing. The
# brush circle is drawn under the pointer after a keyboard zoom under a still
# pointer, and after the pointer came in while an execution elsewhere held
# the interface's events back.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/dark.fits" -32 0 400 200 0 0
fits make "$work/other.fits" -32 0 300 200 0 0
"$python" - "$work/strokes.json" <<'PY'
import json, sys
sequence = [{"index": i // 20, "x": 10 + (i * 7) % 280, "y": 10 + (i * 3) % 180} for i in range(200)]
brush = [{"size": 9 + i, "softness": 0.5, "opacity": 0.7, "color": 1} for i in range(10)]
json.dump({"process": "Corvane", "version": 256, "parameters": {"sequence": sequence, "brush": brush}},
          open(sys.argv[1], "w"))
PY
pixel() { "$python" "$here/png.py" pixel "$@"; }
# Whether the circle (radius 20, light over black) passes through X Y.
circle_at() { [ "$(pixel "$1" "$2" "$3" | cut -c1-2)" != "00" ]; }

cat > "$work/release.script" <<'EOF2'
open dark dark.fits
launch
press dark 100 100                # begins the session
release dark 100 100
set Size_NumericControl 20
press dark 100 100                # a stroke
move dark 150 100 left
key dark ctrl+w                   # File > Close: its message takes the release
expect-message in use
move dark 300 100                 # no button held: the stroke has ended
render dark released.png
EOF2
"$host" script "$work/release.script" 2>"$work/err.txt" || fail "release script failed: $(cat "$work/err.txt")"
[ "$(pixel "$work/released.png" 125 100)" = ffffff ] || fail "the stroke was not painted"
[ "$(pixel "$work/released.png" 240 100)" = 000000 ] || fail "a move without the button painted"

cat > "$work/zoom.script" <<'EOF2'
open dark dark.fits
launch
press dark 200 100                # begins the session
release dark 200 100
set Size_NumericControl 20
enter dark 100 100
key dark ctrl+plus                # zoom 2: the pointer is now over 50 50
render dark zoomed.png
EOF2
"$host" script "$work/zoom.script" 2>"$work/err.txt" || fail "zoom script failed: $(cat "$work/err.txt")"
circle_at "$work/zoomed.png" 30 50 || fail "after a keyboard zoom the circle is not under the pointer"
circle_at "$work/zoomed.png" 80 100 && fail "after a keyboard zoom the circle stays where the pointer was"

cat > "$work/execution.script" <<'EOF2'
open dark dark.fits
open other other.fits
launch
press dark 200 100                # begins the session
release dark 200 100
set Size_NumericControl 20
enter dark 100 100
leave dark
at-step 2 enter dark 300 100      # the pointer comes back while the execution runs
execute-instance other strokes.json
render dark after.png
EOF2
"$host" script "$work/execution.script" 2>"$work/err.txt" || fail "execution script failed: $(cat "$work/err.txt")"
circle_at "$work/after.png" 280 100 || fail "after the execution the circle is not under the pointer"
circle_at "$work/after.png" 80 100 && fail "after the execution the circle is where the pointer left"
echo "pointer state: ok"
