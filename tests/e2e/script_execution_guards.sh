#!/usr/bin/env bash
# corvane-host script: what stays safe while an execution runs. The progress
# lets a person's events in; the window executed on and its mask's window
# are in use: closing, undoing, redoing, saving, opening into or executing
# on either, and changing the window's mask, are refused and change nothing.
# Any other execution, Open Instance, and the interface's painting wait: a
# press is refused, the interface window is disabled (so New Instance cannot
# be dragged onto a window; script_errors checks that a script's drag then is
# a fault). The execution then equals the batch replay, its one undo gives
# the original back, and the painting session is untouched. An abort leaves
# the image as it was and says so in the status bar. Closing the interface
# window is refused while the session's image is in use.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits noise "$work/big.fits" -32 300 200 1 5
fits noise "$work/mask.fits" 8 300 200 0 6
fits noise "$work/other.fits" -32 300 200 3 7
fits noise "$work/sess.fits" 16 300 200 1 8
# Ten strokes of 20 dabs, each of another brush.
"$python" - "$work/strokes.json" <<'EOF2'
import json, sys
sequence = [{"index": i // 20, "x": 10 + (i * 7) % 280, "y": 10 + (i * 3) % 180} for i in range(200)]
brush = [{"size": 9 + i, "softness": 0.5, "opacity": 0.7, "color": i % 2} for i in range(10)]
json.dump({"process": "Corvane", "version": 256, "parameters": {"sequence": sequence, "brush": brush}},
          open(sys.argv[1], "w"))
EOF2

cat > "$work/busy.script" <<EOF2
open big big.fits
open mask mask.fits
open other other.fits
open sess sess.fits
mask big mask
launch
press sess 5 5                            # a painting session on sess, one stroke
release sess 5 5
set Size_NumericControl 20
press sess 40 40
move sess 200 120 left
release sess 200 120
at-step 2 close big
at-step 2 expect-message Cannot close the window: the window 'big' is in use by a running process.
at-step 2 close mask
at-step 2 expect-message Cannot close the window: the window 'mask' is in use by a running process.
at-step 2 undo big
at-step 2 expect-message Cannot undo: the window 'big' is in use
at-step 2 redo mask
at-step 2 expect-message Cannot redo: the window 'mask' is in use
at-step 2 save big half.fits
at-step 2 expect-message Cannot save the image: the window 'big' is in use
at-step 2 open big other.fits
at-step 2 expect-message Cannot replace the image: the window 'big' is in use
at-step 2 open mask other.fits
at-step 2 expect-message Cannot replace the image: the window 'mask' is in use
at-step 2 mask big none
at-step 2 expect-message Cannot change the mask: the window 'big' is in use
at-step 2 mask-disable big
at-step 2 expect-message Cannot disable the mask: the window 'big' is in use
at-step 2 mask-invert big on
at-step 2 expect-message Cannot invert the mask: the window 'big' is in use
at-step 2 mask other big
at-step 2 expect-message Cannot change the mask: the window 'big' is in use
at-step 2 mask sess mask
at-step 2 expect-message Cannot change the mask: the window 'mask' is in use
at-step 2 mask sess other
at-step 2 expect-message Cannot change the mask while a process is running on 'big'
at-step 2 execute-instance mask strokes.json
at-step 2 expect-message Cannot execute an instance: the window 'mask' is in use
at-step 2 execute-instance other strokes.json
at-step 2 expect-message Cannot execute an instance while a process is running on 'big'
at-step 2 import strokes.json
at-step 2 expect-message Cannot open an instance while a process is running on 'big'
at-step 2 press sess 100 100
at-step 2 expect-message Cannot work on the view 'sess' while a process is running on 'big'
at-step 2 move sess 250 150 left
at-step 2 release sess 250 150
at-step 2 key sess delete
at-step 2 expect-dynamic on
execute-instance big strokes.json
expect-history big 1
save big done.fits
expect-history mask 0
expect-image mask mask.fits
expect-image other other.fits
new-instance sess.json
execute
save sess sess-out.fits
undo big
expect-image big big.fits
redo big
expect-image big done.fits

at-step 2 abort
execute-instance big strokes.json
expect-status Execution aborted: the image of 'big' is as it was.
expect-history big 1
expect-image big done.fits
EOF2
"$host" script "$work/busy.script" 2>"$work/err.txt" || fail "busy script failed: $(cat "$work/err.txt")"

# The session's image is the mask of the window executed on: closing the
# interface window, which would end the session and write the image back, is
# refused like every other change of a window in use.
cat > "$work/session-mask.script" <<EOF2
open big big.fits
open sess other.fits
launch
press sess 5 5                            # the session begins on sess
release sess 5 5
press sess 40 40
move sess 200 120 left
release sess 200 120
mask big sess
at-step 2 close-interface
at-step 2 expect-message Cannot close the interface: the window 'sess' is in use by a running process.
at-step 2 expect-dynamic on
execute-instance big strokes.json
expect-dynamic on
expect-history big 1
answer yes
close-interface
expect-message Existing Corvane strokes will be lost
expect-dynamic off
expect-image sess other.fits
EOF2
"$host" script "$work/session-mask.script" 2>"$work/err.txt" || fail "session-mask script failed: $(cat "$work/err.txt")"

"$host" execute "$work/strokes.json" "$work/big.fits" --mask "$work/mask.fits" -o "$work/replay.fits" 2>/dev/null
cmp "$work/replay.fits" "$work/done.fits" || fail "the execution differs from the batch replay"
"$host" execute "$work/sess.json" "$work/sess.fits" -o "$work/sess-replay.fits" 2>/dev/null
cmp "$work/sess-replay.fits" "$work/sess-out.fits" || fail "the session changed while the execution ran"
[ ! -e "$work/half.fits" ] || fail "a half-painted image was saved"
echo "script execution guards: ok"
