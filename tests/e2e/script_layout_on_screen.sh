#!/usr/bin/env bash
# corvane-host script on a real X screen of 1600 x 1000 (Xvfb): at launch with
# three images and the interface, every window shows its title, the image
# windows open at their images' size where it fits and none reaches beyond
# the image area, which they get back as the image area grows again after it
# narrowed, the interface window takes the width its controls need and
# the main window fits the screen's available area, at display pixel ratios
# 1 and 2.
set -euo pipefail
source "$(dirname "$0")/common.bash"

command -v Xvfb >/dev/null || fail "Xvfb is missing (Debian package xvfb)"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
display=":$(head -n1 "$work/display")"

fits make "$work/sky.fits" -32 0 640 400 3 0.1 0.1 0.2
fits make "$work/mask.fits" -32 0 640 400 0 0.5
fits make "$work/sky-large.fits" -32 0 1280 800 3 0.1 0.1 0.2
cat > "$work/launch.script" <<'EOF2'
open sky sky.fits
expect-layout
open mask mask.fits
open sky-large sky-large.fits
expect-layout
launch                              # the interface window narrows the image area
expect-layout
close-interface                     # and closed, widens it: the windows get their sizes back
expect-layout
launch
expect-layout
close sky-large
open small sky.fits                 # a window opened beside those left
expect-layout
EOF2
# (A sanitizer build's leak check passes over what D-Bus keeps.)
export LSAN_OPTIONS="suppressions=$here/xcb-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for ratio in 1 2; do
  DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$ratio "$host" script "$work/launch.script" 2>"$work/err.txt" \
    || fail "layout at ratio $ratio: $(cat "$work/err.txt")"
done
echo "layout on a 1600 x 1000 screen: ok"
