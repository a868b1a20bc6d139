#!/usr/bin/env bash
# corvane-host script: the interface's controls panel driven as a person
# drives it (strokes with the mouse, values typed, buttons and the swatch
# clicked), its history label followed, and its picture checked where the
# swatch is; at a display pixel ratio of 2 the same window at twice the
# pixels. Disabled controls cannot be worked.
set -euo pipefail
source "$(dirname "$0")/common.bash"

png() { python3 "$here/png.py" "$@"; }
"$host" demo "$work" >/dev/null 2>&1

cat > "$work/panel.script" <<'EOF2'
open sky sky.fits
activate sky
launch
expect-label No view selected
render-interface idle.png
enter sky
press sky 100 100
release sky 100 100
expect-label History: No strokes
set Size_NumericControl 30
set Softness_NumericControl 0
press sky 200 150
move sky 300 200 left
release sky 300 200
press sky 400 100
release sky 400 100
press sky 500 300
release sky 500 300
expect-label History: 3/3
click Undo_ToolButton
expect-label History: 2/3
click Delete_ToolButton
expect-label History: 1/2
click BrushSwatch_Control
render-interface panel.png
click UndoAll_ToolButton
expect-label History: 0/2
click RedoAll_ToolButton
expect-label History: 2/2
click UndoAll_ToolButton
cancel
expect-image sky sky.fits
EOF2
"$host" script "$work/panel.script" 2>"$work/err.txt" || fail "panel script failed: $(cat "$work/err.txt")"

# Before a session the swatch shows the new brush, white on black: an 80 x 80
# block of black with the brush's white centre. After the swatch click the
# brush is black: the block is white, the hard size-30 brush black inside.
read -r x y w h <<<"$(png block "$work/idle.png" 000000)"
[ "$w $h" = "80 80" ] || fail "the idle swatch is not an 80 x 80 black block: $x $y $w $h"
[ "$(png pixel "$work/idle.png" $((x + 40)) $((y + 40)))" = "ffffff" ] || fail "the idle swatch shows no white brush"
read -r x y w h <<<"$(png block "$work/panel.png" ffffff)"
[ "$w $h" = "80 80" ] || fail "the black brush's swatch is not an 80 x 80 white block: $x $y $w $h"
[ "$(png pixel "$work/panel.png" $((x + 40)) $((y + 40)))" = "000000" ] || fail "the swatch shows no black brush"
# The preview shows the kernel at a quarter, scaled from 128 to 80 pixels: a
# radius of 30 spans about 4.7 pixels of the swatch.
[ "$(png pixel "$work/panel.png" $((x + 40 - 4)) $((y + 40)))" = "000000" ] || fail "the hard brush is narrower than size 30"
[ "$(png pixel "$work/panel.png" $((x + 40 - 7)) $((y + 40)))" = "ffffff" ] || fail "the hard brush is wider than size 30"

# At a display pixel ratio of 2 everything is twice as many pixels.
sed -n '1,5p' "$work/panel.script" > "$work/scaled.script"
QT_SCALE_FACTOR=2 "$host" script "$work/scaled.script" 2>"$work/err.txt" || fail "scaled script failed: $(cat "$work/err.txt")"
read -r x y w h <<<"$(png block "$work/idle.png" 000000)"
[ "$w $h" = "160 160" ] || fail "at ratio 2 the swatch is not 160 x 160 pixels: $w x $h"

# A person cannot work a disabled control, nor type into a button.
check_fault() {
  printf '%s\n' "open sky sky.fits" "launch" "$1" > "$work/fault.script"
  if "$host" script "$work/fault.script" 2>"$work/err.txt"; then fail "'$1' was accepted"; fi
  grep -qF "fault.script:3: $2" "$work/err.txt" || fail "'$1': $(cat "$work/err.txt")"
}
check_fault "set Size_NumericControl 40" "the control 'Size_NumericControl' is disabled"
check_fault "click BrushSwatch_Control" "the control 'BrushSwatch_Control' is disabled"
check_fault "click Nothing_ToolButton" "the interface window has no control named 'Nothing_ToolButton'"
check_fault "expect-label History: 1/1" "no label shows 'History: 1/1'; the labels show 'No view selected'"
echo "script panel: ok"
