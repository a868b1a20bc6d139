#!/usr/bin/env bash
# corvane-host script: instances between the interface and the host. A
# committed session equals its new instance replayed by execute; the commit
# is undone and redone through the processing history; a new instance
# dropped on an image twice as large paints the strokes scaled; an instance
# imported into a new session gives back the same strokes and pixels.
set -euo pipefail
source "$(dirname "$0")/common.bash"

run() { "$host" script "$work/$1" 2>"$work/err.txt" || fail "$1 failed: $(cat "$work/err.txt")"; }

fits noise "$work/img.fits" -32 240 160 3 11
fits noise "$work/big.fits" -32 480 320 3 12
fits noise "$work/bigmask.fits" 8 480 320 0 13

# Three strokes of the default brush; the first press begins the session.
strokes="press img 30 30
release img 30 30
press img 40 40
move img 120 60 left
move img 200 50 left
release img 200 50
press img 180 120
move img 60 130 left
release img 60 130
press img 20 150
release img 20 150"

cat > "$work/commit.script" <<EOF2
open img img.fits
open big big.fits
open bigmask bigmask.fits
mask big bigmask
activate img
launch
$strokes
new-instance session.json
save img painted.fits
apply-new-instance img            # the session's own view is refused
expect-message Cannot execute Corvane
apply-new-instance big
expect-history big 1
save big applied.fits
execute
expect-dynamic on
expect-history img 1
expect-image img painted.fits
undo img
expect-history img 0
expect-image img img.fits
redo img
expect-history img 1
expect-image img painted.fits
undo big
expect-image big big.fits
EOF2
run commit.script
cmp -s "$work/painted.fits" "$work/img.fits" && fail "the session painted nothing"

# The stored new instance replayed on the unpainted image gives what the
# session committed.
"$host" execute "$work/session.json" "$work/img.fits" -o "$work/replay.fits" 2>/dev/null
cmp "$work/replay.fits" "$work/painted.fits" || fail "the replay differs from the committed session"

# The dropped instance kept the size of the image it was made on, so on the
# twice as large image it painted every dab at twice the coordinates and
# twice the size. A stored instance has no reference size; the same strokes
# scaled by hand and replayed at scale 1 under the same mask must give the
# same pixels: under a mask both replays take the general painter (unmasked,
# a replay at scale 1 takes the direct painter, whose arithmetic differs).
"$python" - "$work/session.json" "$work/scaled.json" <<'PY'
import json, sys
stored = json.load(open(sys.argv[1]))
for row in stored["parameters"]["sequence"]:
    row["x"] *= 2
    row["y"] *= 2
for row in stored["parameters"]["brush"]:
    row["size"] *= 2
json.dump(stored, open(sys.argv[2], "w"))
PY
"$host" execute "$work/scaled.json" "$work/big.fits" --mask "$work/bigmask.fits" -o "$work/scaled.fits" 2>/dev/null
cmp "$work/scaled.fits" "$work/applied.fits" || fail "the dropped instance differs from the strokes scaled by two"
"$host" execute "$work/session.json" "$work/big.fits" --mask "$work/bigmask.fits" -o "$work/unscaled.fits" 2>/dev/null
cmp -s "$work/unscaled.fits" "$work/applied.fits" && fail "the dropped instance was not scaled"

# Generated, left, imported into a new session on another window of the same
# size: the same strokes (stored alike) and pixels. Importing over strokes
# asks first; reset empties the session.
cat > "$work/import.script" <<EOF2
open img img.fits
launch
$strokes
new-instance first.json
answer yes
cancel
expect-dynamic off
expect-image img img.fits
open same img.fits
import first.json                 # launches the interface again
expect-dynamic on
expect-image same painted.fits
new-instance again.json
press same 100 100
release same 100 100
save same more.fits
answer no
import first.json
expect-message Existing Corvane strokes will be lost
expect-image same more.fits
answer yes
import first.json
expect-image same painted.fits
answer yes
reset
expect-image same img.fits
expect-history same 0
cancel                            # nothing left to ask about
expect-dynamic off
answer discard                    # more.fits holds strokes the reset took back
close same
close img
import first.json
expect-message An active image window is required to apply a Corvane process instance.
EOF2
run import.script
cmp "$work/first.json" "$work/session.json" || fail "the same strokes made another instance"
cmp "$work/again.json" "$work/first.json" || fail "the imported strokes differ from those generated"
echo "script instances: ok"
