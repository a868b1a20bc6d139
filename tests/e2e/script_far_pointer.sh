#!/usr/bin/env bash
# corvane-host script: a pointer position far beyond the image is a fault of
# the script, answered at once; strokes imported with points at the ends of
# the int32 range are painted, shown and drawn over without overflow (the
# sanitizer build stops at any).
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits noise "$work/img.fits" -32 240 160 3 11

# x and y reach 4096 pixels (or 4 times the image's size) beyond the edges.
for position in "1e308 1e308" "-1e308 100" "100 4257" "-4097 0"; do
  printf "open img img.fits\nlaunch\npress img 10 10\npress img 10 10\nmove img %s left\n" "$position" \
    > "$work/far.script"
  if timeout 60 "$host" script "$work/far.script" 2>"$work/err.txt"; then fail "accepted: move img $position"; fi
  grep -qF "far.script:5: the position $position is out of the pointer's reach on 'img': x from -4096 to 4336, y from -4096 to 4256" \
    "$work/err.txt" || fail "for $position: $(grep -v 'propagateSizeHints\|XDG_RUNTIME' "$work/err.txt")"
done

cat > "$work/extreme.json" <<'EOF2'
{ "process": "Corvane", "version": 256, "parameters": {
  "sequence": [ { "index": 0, "x": 2147483647, "y": 2147483647 }, { "index": 0, "x": -2147483648, "y": -2147483648 },
                { "index": 0, "x": 50, "y": 60 }, { "index": 1, "x": -2147483648, "y": 2147483647 } ],
  "brush": [ { "size": 5, "softness": 0.5, "opacity": 0.5, "color": 1 },
             { "size": 255, "softness": 0.5, "opacity": 1, "color": 0 } ] } }
EOF2
cat > "$work/extreme.script" <<'EOF2'
open img img.fits
launch
import extreme.json
render img extreme.png
move img -4096 4256
press img 4336 -4096
move img 100 100 left
release img 100 100
render img after.png
EOF2
"$host" script "$work/extreme.script" 2>"$work/err.txt" || fail "extreme points: $(cat "$work/err.txt")"
echo "script far pointer: ok"
