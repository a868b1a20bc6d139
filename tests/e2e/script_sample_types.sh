#!/usr/bin/env bash
# corvane-host script: interactive sessions on noise images of the five real
# sample types, grey and RGB, with and without a mask, with opaque and
# translucent, white and black brushes. The session's new
# instance replayed by execute on the opened file gives exactly what the
# strokes painted (the replay uses the same painters and sources), and Undo
# All gives back the opened file bit for bit.
set -euo pipefail
source "$(dirname "$0")/common.bash"

# name bitpix planes
images=(
  "u8 8 0"
  "u16 16 3"
  "u32 32 0"
  "f32 -32 3"
  "f64 -64 0"
)
fits noise "$work/mask.fits" 8 200 150 0 99
start=1
for entry in "${images[@]}"; do
  read -r name bitpix planes <<<"$entry"
  fits noise "$work/$name.fits" "$bitpix" 200 150 "$planes" "$start"
  start=$(( start + 1 ))
  for masked in no yes; do
    case="$name-mask-$masked"
    maskLines=""
    maskOption=()
    if [ "$masked" = yes ]; then
      maskLines="open mask mask.fits
mask img mask
activate img"
      maskOption=(--mask "$work/mask.fits")
    fi
    cat > "$work/$case.script" <<EOF2
open img $name.fits
$maskLines
launch
press img 20 20                   # begins the session
release img 20 20
press img 30 30
move img 90 50 left
move img 170 40 left
release img 170 40
set Size_NumericControl 20
set Opacity_NumericControl 0.5    # translucent: its dabs blend from the image before the stroke
press img 150 120
move img 40 110 left
release img 40 110
click BrushSwatch_Control         # black
set Softness_NumericControl 0
press img 100 75
move img 130 100 left
release img 130 100
new-instance $case.json
save img $case-painted.fits
key img ctrl+shift+z              # Undo All
expect-image img $name.fits
key img ctrl+shift+y              # Redo All
expect-image img $case-painted.fits
answer yes
cancel
expect-image img $name.fits
EOF2
    "$host" script "$work/$case.script" 2>"$work/err.txt" || fail "$case failed: $(cat "$work/err.txt")"
    cmp -s "$work/$case-painted.fits" "$work/$name.fits" && fail "$case: the session painted nothing"
    "$host" execute "$work/$case.json" "$work/$name.fits" "${maskOption[@]}" -o "$work/$case-replay.fits" 2>/dev/null
    cmp "$work/$case-replay.fits" "$work/$case-painted.fits" || fail "$case: the replay differs from the session"
  done
done
echo "script sample types: ok"
