#!/usr/bin/env bash
# corvane-host gui on a real X screen (Xvfb), driven by the X server's own
# input events (XTest, through xdotool): a stroke ends when its button is
# released, also when a message box took the release. Pressed and dragged on
# the image, Ctrl+W brings up the refusal to close it (the session uses it);
# the box is answered, the button released where the box was, and the
# pointer moved on over the image: nothing more is painted.
set -euo pipefail
source "$(dirname "$0")/common.bash"

for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages xvfb, xdotool, x11-apps)"
done
Xvfb -displayfd 3 -screen 0 1600x1000x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
server=$!
gui=
trap '[ -n "$gui" ] && kill "$gui" 2>/dev/null; kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
# (A sanitizer build's leak check passes over what D-Bus keeps.)
export LSAN_OPTIONS="suppressions=$here/xcb-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

fits make "$work/dark.fits" -32 0 640 400 0 0
"$host" gui "$work/dark.fits" 2>"$work/err.txt" &
gui=$!
for _ in $(seq 100); do xdotool search --name "Corvane Host" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name "Corvane Host" >/dev/null || fail "the main window did not show: $(cat "$work/err.txt")"
step() { "$@"; sleep 0.4; }
screen() { xwd -root -silent > "$1"; }
pixel() { "$python" "$here/xwd.py" pixel "$@"; }

step xdotool search --name "Corvane Host" windowfocus --sync
step xdotool key alt+p                      # Process > Corvane: the interface
step xdotool key Return
screen "$work/launched.xwd"
y=300
read -r x0 width <<< "$("$python" "$here/xwd.py" run "$work/launched.xwd" "$y" 000000)"
[ "$width" -ge 600 ] || fail "the image is not where it should be: a black run of $width pixels in row $y"
x=$((x0 + 150))
step xdotool mousemove "$x" "$y"
step xdotool mousedown 1                    # begins the session
step xdotool mouseup 1
step xdotool mousedown 1                    # a stroke
step xdotool mousemove $((x + 20)) "$y"
step xdotool mousemove $((x + 40)) "$y"
step xdotool key ctrl+w                     # refused: a message box takes the pointer
step xdotool key Return
step xdotool mouseup 1
step xdotool mousemove $((x + 100)) "$y"
step xdotool mousemove $((x + 250)) "$y"
screen "$work/moved.xwd"
kill -0 "$gui" 2>/dev/null || fail "the host ended: $(cat "$work/err.txt")"
[ "$(pixel "$work/moved.xwd" $((x + 20)) "$y")" = ffffff ] || fail "the stroke was not painted"
[ "$(pixel "$work/moved.xwd" $((x + 150)) "$y")" = 000000 ] || fail "a move after the release painted"
echo "stroke release on a 1600 x 1000 screen: ok"
