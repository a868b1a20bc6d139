#!/usr/bin/env bash
# corvane-host script: during a painting session a press on another image,
# or on the session's mask, changes nothing, and the status bar says why and
# what to do; a press on the session's image says nothing of the kind.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/dark.fits" -32 0 60 40 0 0
cat > "$work/elsewhere.script" <<'EOF2'
open sky dark.fits
open mask dark.fits
open other dark.fits
mask sky mask
launch
press sky 10 10                   # begins the session
release sky 10 10
press other 10 10
release other 10 10
expect-status Corvane works on 'sky': press there, or end its session (Execute or Cancel) to work on 'other'.
press mask 10 10
release mask 10 10
expect-status Corvane works on 'sky': press there, or end its session (Execute or Cancel) to work on 'mask'.
expect-image other dark.fits
expect-image mask dark.fits
EOF2
"$host" script "$work/elsewhere.script" 2>"$work/err.txt" || fail "elsewhere script failed: $(cat "$work/err.txt")"

printf 'open sky dark.fits\nopen other dark.fits\nlaunch\npress sky 10 10\nrelease sky 10 10\npress sky 20 20\nexpect-status works on\n' \
  > "$work/here.script"
if "$host" script "$work/here.script" 2>"$work/err.txt"; then fail "a press on the session's image was noted"; fi
grep -qF "here.script:7: expected the status bar to show 'works on', it shows ''" "$work/err.txt" \
  || fail "here: $(cat "$work/err.txt")"
echo "press elsewhere: ok"
