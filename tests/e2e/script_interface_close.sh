#!/usr/bin/env bash
# corvane-host script: closing the interface window (its own close button)
# asks the interface to cancel, as Cancel does: with strokes it asks first,
# and only yes ends dynamic mode, gives the image back and closes the window.
# The brush circle follows the pointer: coming back over the image (a menu
# closed there) it is drawn where the pointer is, not where it left.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/dark.fits" -32 0 400 200 0 0
cat > "$work/close.script" <<'EOF2'
open dark dark.fits
launch
close-interface                   # no session: closes at once
expect-dynamic off
launch
press dark 100 100                # begins the session
release dark 100 100
press dark 100 100
move dark 120 110 left
release dark 120 110
answer no
close-interface
expect-message Existing Corvane strokes will be lost
expect-dynamic on
expect-history dark 0
answer yes
close-interface
expect-dynamic off
expect-image dark dark.fits
launch                            # the window comes back with the interface
cancel
EOF2
"$host" script "$work/close.script" 2>"$work/err.txt" || fail "close script failed: $(cat "$work/err.txt")"

# Once closed, the window's buttons are out of reach.
printf 'open dark dark.fits\nlaunch\nclose-interface\ncancel\n' > "$work/closed.script"
if "$host" script "$work/closed.script" 2>"$work/err.txt"; then fail "the closed interface window took a click"; fi
grep -qF "the interface window is not open" "$work/err.txt" || fail "closed window: $(cat "$work/err.txt")"

cat > "$work/enter.script" <<'EOF2'
open dark dark.fits
launch
press dark 100 100                # begins the session
release dark 100 100
enter dark
move dark 100 100
leave dark                        # the pointer goes to a menu
enter dark 300 100                # the menu closes with the pointer here
render dark back.png
EOF2
"$host" script "$work/enter.script" 2>"$work/err.txt" || fail "enter script failed: $(cat "$work/err.txt")"
# The circle (radius 75) over black is light at its left edge, x = centre - 75.
"$python" - "$here" "$work/back.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import png
width, height, pixel = png.read(sys.argv[2])
light = lambda x0: max(int(pixel(x, 100)[:2], 16) for x in range(x0 - 3, x0 + 4))
if light(225) < 90:
    sys.exit("no circle where the pointer came back")
if light(25) != 0:
    sys.exit("a circle left where the pointer left")
PY
echo "interface window closed: ok"
