#!/usr/bin/env bash
# corvane-host script: the keys and menus do what they say. Ctrl+W closes the
# active image window (one action owns the key); the Mask menu's commands,
# disabled for a window without a mask (Enable and Disable Mask also for a
# mask already enabled or disabled), are a fault of a script that works them
# there.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/a.fits" -32 0 40 30 0 0.25
fits make "$work/b.fits" -32 0 40 30 0 0.75

# Ctrl+W closes the window the key is pressed on; afterwards its name is free.
cat > "$work/close-key.script" <<'EOF2'
open a a.fits
open b b.fits
key b ctrl+w
activate b
EOF2
if "$host" script "$work/close-key.script" 2>"$work/err.txt"; then fail "ctrl+w left the window b open"; fi
grep -qF "no window named 'b'" "$work/err.txt" || fail "ctrl+w: $(cat "$work/err.txt")"
if grep -qi "ambiguous" "$work/err.txt"; then fail "an ambiguous shortcut: $(cat "$work/err.txt")"; fi

# Each mask command on a window without a mask stops the script at its line.
for command in "mask a none" "mask-enable a" "mask-disable a" "mask-invert a on" "mask-invert a off"; do
  printf 'open a a.fits\nopen b b.fits\n%s\n' "$command" > "$work/refused.script"
  if "$host" script "$work/refused.script" 2>"$work/err.txt"; then fail "'$command' was taken on a window without a mask"; fi
  grep -qF "refused.script:3: the window 'a' has no mask: the Mask menu does not offer" "$work/err.txt" \
    || fail "'$command': $(cat "$work/err.txt")"
done

# Enable Mask and Disable Mask are offered only when they would change something.
for case in "mask-enable a|enabled: the Mask menu does not offer Enable Mask" \
            "mask-disable a\nmask-disable a|disabled: the Mask menu does not offer Disable Mask"; do
  printf "open a a.fits\nopen b b.fits\nmask a b\n${case%%|*}\n" > "$work/unchanged.script"
  if "$host" script "$work/unchanged.script" 2>"$work/err.txt"; then fail "'${case%%|*}' was taken though it changes nothing"; fi
  grep -qF "the mask of 'a' is ${case#*|} for it" "$work/err.txt" || fail "'${case%%|*}': $(cat "$work/err.txt")"
done

# With a mask, the same commands are taken, and removing it makes them faults again.
cat > "$work/masked.script" <<'EOF2'
open a a.fits
open b b.fits
mask a b
mask-disable a
mask-enable a
mask-invert a on
mask-invert a off
mask a none
EOF2
"$host" script "$work/masked.script" 2>"$work/err.txt" || fail "mask commands with a mask: $(cat "$work/err.txt")"
echo "menu roads: ok"
