#!/usr/bin/env bash
# corvane-host script: the interface in dynamic mode over images of every real
# sample type, grey and RGB, while masks are set, changed, enabled, disabled,
# inverted and removed; cancelling with and without strokes; what the host
# refuses while a view is a dynamic target. Images end as they began.
set -euo pipefail
source "$(dirname "$0")/common.bash"

# name bitpix bzero planes values
images=(
  "u8 8 0 0 100"
  "u16 16 32768 3 1000 30000 60000"
  "u32 32 2147483648 0 123456789"
  "f32 -32 0 3 0.25 0.5 0.75"
  "f64 -64 0 0 0.125"
)
opened=""
checks=""
for entry in "${images[@]}"; do
  read -r name bitpix bzero planes values <<<"$entry"
  fits make "$work/$name.fits" "$bitpix" "$bzero" 40 30 "$planes" $values
  opened+="open $name $name.fits"$'\n'
  checks+="expect-image $name $name.fits"$'\n'
done
fits make "$work/mask8.fits" 8 0 40 30 0 200
fits make "$work/maskf.fits" -32 0 40 30 0 0.5
fits make "$work/narrow.fits" 8 0 39 30 0 255

cat > "$work/no-strokes.script" <<EOF
$opened
open mask8 mask8.fits
open maskf maskf.fits
open narrow narrow.fits
launch
expect-dynamic on
launch                        # a second launch keeps dynamic mode
expect-dynamic on
mask u16 mask8
mask u16 maskf                # changed
mask-disable u16
mask-enable u16
mask-invert u16 on
mask-invert u16 off
mask f32 mask8
mask u16 none
mask u8 narrow
expect-message a mask must have the width and height of the image
preview f64 p 5 5 20 15
enter f64/p
move f64/p 3 4
leave f64/p
zoom u32 2
enter u32
move u32 10.5 7.25
leave u32
cancel                        # no strokes: no question
expect-dynamic off
$checks
EOF
"$host" script "$work/no-strokes.script" 2>"$work/err.txt" || fail "no-strokes script failed: $(cat "$work/err.txt")"

# With strokes on the 16-bit image: the host refuses to change the session's
# view; cancelling asks, and only yes leaves dynamic mode and restores it.
cat > "$work/strokes.script" <<EOF
$opened
open mask8 mask8.fits
launch
press u16 5 5                 # begins the session
release u16 5 5
press u16 10 10
move u16 20 15 left
release u16 20 15
close u16
expect-message Cannot close the window: the window 'u16' is in use by an interface in dynamic mode.
undo u16
expect-message Cannot undo
open u16 u8.fits
expect-message Cannot replace the image
mask u16 mask8                # the interface paints the strokes again
mask-invert u16 on
answer no
cancel
expect-message Existing Corvane strokes will be lost
expect-dynamic on
answer yes
cancel
expect-dynamic off
mask u16 none
$checks
close u16
EOF
"$host" script "$work/strokes.script" 2>"$work/err.txt" || fail "strokes script failed: $(cat "$work/err.txt")"
echo "script dynamic mode: ok"
