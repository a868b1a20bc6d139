#!/usr/bin/env bash
# corvane-host script: the brush circle on a screen of display pixel ratio 2
# (QT_SCALE_FACTOR=2) is drawn one logical pixel wide, as on a screen of ratio
# 1: two screen pixels, not four. The view rendered at zoom 1 is the same
# picture at both ratios.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/dark.fits" -32 0 200 150 0 0
# A screen of 1700 x 1000 pixels, large enough at both ratios for the image
# window beside the interface window.
cat > "$work/screen.json" <<'EOF2'
{ "screens": [ { "name": "large", "x": 0, "y": 0, "width": 1700, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96 } ] }
EOF2
cat > "$work/cursor.script" <<'EOF2'
open dark dark.fits
launch
press dark 100 75          # begins the session; paints nothing
release dark 100 75
set Size_NumericControl 20
enter dark
move dark 100 75
screenshot screen.png
render dark view.png
EOF2
for ratio in 1 2; do
  QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" QT_SCALE_FACTOR=$ratio "$host" script "$work/cursor.script" 2>"$work/err.txt" \
    || fail "script failed at ratio $ratio: $(cat "$work/err.txt")"
  mv "$work/screen.png" "$work/screen-$ratio.png"
  mv "$work/view.png" "$work/view-$ratio.png"
done

# The width of the circle's outline in screen pixels, on the row through its
# centre left of it: the light it adds to the black image, over the pen's
# grey (0xE0), antialiasing included. The image is the largest black area
# (outside the circle).
for ratio in 1 2; do
  read -r x y w h <<<"$("$python" "$here/png.py" block "$work/screen-$ratio.png" 000000)"
  [ "$w $h" = "$((200 * ratio)) $((150 * ratio))" ] || fail "at ratio $ratio the image shows as $w x $h"
  "$python" - "$here" "$work/screen-$ratio.png" "$ratio" "$x" "$y" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import png
ratio, left, top = (int(a) for a in sys.argv[3:6])
width, height, pixel = png.read(sys.argv[2])
cx, cy, radius = left + 100 * ratio, top + 75 * ratio, 20 * ratio
drawn = sum(int(pixel(x, cy)[:2], 16) for x in range(cx - radius - 4 * ratio, cx - radius + 4 * ratio)) / 0xE0
if not ratio - 0.5 <= drawn <= ratio + 0.5:
    sys.exit(f"at ratio {ratio} the outline is {drawn:.2f} screen pixels wide, not {ratio}")
PY
done
cmp -s "$work/view-1.png" "$work/view-2.png" || fail "the view rendered at zoom 1 differs between ratios 1 and 2"
echo "cursor at pixel ratio 2: ok"
