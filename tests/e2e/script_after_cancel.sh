#!/usr/bin/env bash
# corvane-host script: once Cancel has ended dynamic mode the interface
# window shows that no session runs and how to begin one, and nothing in it
# looks ready that would do nothing: Execute, Cancel, Reset and New Instance
# are disabled until the interface is launched again, which gives a session
# that paints. A script's click of any of them, or drag of New Instance, is
# then a fault.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/dark.fits" -32 0 400 200 0 0
note="Not in dynamic mode: no session runs. Launch Corvane from the Process menu, then press on an image to begin one."
cat > "$work/cancelled.script" <<EOF2
open dark dark.fits
launch
press dark 100 100                # begins the session
release dark 100 100
cancel
expect-dynamic off
expect-label $note
launch
press dark 100 100                # begins a session again
release dark 100 100
press dark 100 100                # and paints
release dark 100 100
expect-history dark 0
execute
expect-history dark 1
EOF2
"$host" script "$work/cancelled.script" 2>"$work/err.txt" || fail "cancelled script failed: $(cat "$work/err.txt")"

# Launched, the window has no such line.
printf 'open dark dark.fits\nlaunch\nexpect-label %s\n' "$note" > "$work/launched.script"
if "$host" script "$work/launched.script" 2>"$work/err.txt"; then fail "in dynamic mode the window says no session runs"; fi
grep -qF "launched.script:3: no label shows" "$work/err.txt" || fail "launched: $(cat "$work/err.txt")"

# command | the button it works
commands=(
  "execute|execute" "cancel|cancel" "reset|reset"
  "new-instance n.json|new-instance" "apply-new-instance dark|new-instance"
)
for row in "${commands[@]}"; do
  command="${row%|*}" button="${row#*|}"
  name="${command%% *}"
  printf 'open dark dark.fits\nlaunch\ncancel\n%s\n' "$command" > "$work/$name.script"
  if "$host" script "$work/$name.script" 2>"$work/err.txt"; then fail "$command worked outside dynamic mode"; fi
  grep -qF "$name.script:4: the interface window's $button button is disabled" "$work/err.txt" \
    || fail "$command outside dynamic mode: $(cat "$work/err.txt")"
done
[ ! -e "$work/n.json" ] || fail "new-instance stored an instance outside dynamic mode"
echo "interface after cancel: ok"
