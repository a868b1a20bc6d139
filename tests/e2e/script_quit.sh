#!/usr/bin/env bash
# corvane-host script: quitting keeps a person's work. Quit asks Save,
# Discard or Cancel for each image changed since it was opened or saved, then
# the interface in dynamic mode to cancel (its strokes question), and goes on
# only once dynamic mode has ended; a Cancel or No at any question keeps the
# session with its strokes and every image as they were. An image undone back
# to its saved state asks nothing; one saved with a session's strokes that
# the session then took back asks again, and when the quit ends the session,
# it asks before (its Cancel keeps the session). Quit during an execution
# asks, aborts the execution, and then asks the questions of any quit.
set -euo pipefail
source "$(dirname "$0")/common.bash"

run() { "$host" script "$work/$1" 2>"$work/err.txt" || fail "$1 failed: $(cat "$work/err.txt")"; }

fits noise "$work/img.fits" -32 160 120 1 31
fits noise "$work/other.fits" 8 160 120 1 32
printf '{"process":"Corvane","version":256,"parameters":{"sequence":[{"index":0,"x":40,"y":30},{"index":0,"x":90,"y":60}],"brush":[{"size":20}]}}' \
  > "$work/dabs.json"

cat > "$work/cancel.script" <<EOF2
open img img.fits
open other other.fits
launch
press other 5 5
release other 5 5
press other 30 30
move other 80 60 left
release other 80 60
execute-instance img dabs.json
answer cancel                     # img changed: the quit stops there
quit
expect-message The image of 'img' has changed since it was opened or saved
expect-dynamic on
answer discard
answer no                         # the strokes stay: no quit
quit
expect-message Existing Corvane strokes will be lost
expect-dynamic on
expect-history img 1
answer yes                        # the strokes were kept through both
cancel
expect-message Existing Corvane strokes will be lost
expect-dynamic off
expect-image other other.fits
save img executed.fits
undo img
redo img                          # back to its saved state
quit                              # nothing changed: no question
EOF2
run cancel.script

cat > "$work/save.script" <<EOF2
open img img.fits
execute-instance img dabs.json
answer save saved.fits
quit
EOF2
run save.script
"$host" execute "$work/dabs.json" "$work/img.fits" -o "$work/replay.fits" 2>/dev/null
cmp "$work/replay.fits" "$work/saved.fits" || fail "Save at quit did not save the changed image"
cmp "$work/replay.fits" "$work/executed.fits" || fail "the executed image differs from the replay"

# Saved with the session's strokes, which Cancel then takes back: the file
# holds what the image no longer shows. Quitting during the session asks
# about the image before the interface is asked to take the strokes back, so
# that a Cancel there keeps the session and its strokes.
cp "$work/img.fits" "$work/mine.fits"
session='open mine mine.fits
launch
press mine 5 5
release mine 5 5
press mine 30 30
move mine 80 60 left
release mine 80 60
save mine mine.fits'
cat > "$work/saved-strokes.script" <<EOF2
$session
answer yes
cancel
expect-dynamic off
answer cancel
quit
expect-message The image of 'mine' has changed since it was opened or saved
answer discard
quit
EOF2
run saved-strokes.script
cat > "$work/saved-strokes-quit.script" <<EOF2
$session
answer cancel
quit
expect-message The image of 'mine' has changed since it was opened or saved
expect-dynamic on
answer discard
answer no                         # asked about its strokes: the session kept them
quit
expect-message Existing Corvane strokes will be lost
expect-dynamic on
answer discard
answer yes
quit
EOF2
run saved-strokes-quit.script

cat > "$work/running.script" <<EOF2
open img img.fits
open other other.fits
execute-instance other dabs.json
at-step 2 answer no               # the execution goes on
at-step 2 quit
at-step 2 expect-message A process is running. Abort it and quit?
execute-instance img dabs.json
expect-history img 1
undo img
at-step 2 answer yes              # abort it, then the questions of the quit
at-step 2 answer cancel
at-step 2 quit
execute-instance img dabs.json
expect-message The image of 'other' has changed
expect-status Execution aborted: the image of 'img' is as it was.
expect-history img 0
expect-image img img.fits
answer discard
quit
EOF2
run running.script
echo "script quit: ok"
