#!/usr/bin/env bash
# corvane-host script: a script that goes well leaves the terminal quiet, as
# no runtime folder is set and the offscreen platform lacks window
# operations; a fault still says where and what.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits noise "$work/img.fits" -32 120 80 3 5
cat > "$work/quiet.script" <<'EOF2'
open img img.fits
launch
press img 30 30
release img 30 30
enter img
press img 40 40
move img 80 50 left
release img 80 50
render img stroke.png
render-interface interface.png
screenshot main.png
key img ctrl+z
key img ctrl+y
execute
undo img
expect-image img img.fits
EOF2
env -u XDG_RUNTIME_DIR "$host" script "$work/quiet.script" 2>"$work/err.txt" || fail "quiet.script failed: $(cat "$work/err.txt")"
[ ! -s "$work/err.txt" ] || fail "the terminal showed:"$'\n'"$(cat "$work/err.txt")"

printf 'open img img.fits\nzoom img two\n' > "$work/fault.script"
if env -u XDG_RUNTIME_DIR "$host" script "$work/fault.script" 2>"$work/err.txt"; then fail "the fault was accepted"; fi
[ "$(cat "$work/err.txt")" = "$work/fault.script:2: not a number: 'two'" ] || fail "the fault said:"$'\n'"$(cat "$work/err.txt")"
echo "script quiet terminal: ok"
