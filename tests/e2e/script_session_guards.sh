#!/usr/bin/env bash
# corvane-host script: what stays safe while a painting session lasts. A
# stroke whose release never came ends before the next press, and a press on
# another window changes nothing: the commit equals the replay of the
# session's instance. A mask set on the session's window during the session
# is kept as it is (its image cannot be replaced, executed on, undone or
# closed): the commit equals the replay under that mask, and once committed
# the mask is free again.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits noise "$work/img.fits" -32 160 120 3 21
fits noise "$work/mask.fits" 8 160 120 0 22
fits noise "$work/other.fits" 8 160 120 0 23

cat > "$work/session.script" <<EOF2
open other other.fits
open lost img.fits
launch
press lost 5 5                    # begins the session
release lost 5 5
set Opacity_NumericControl 0.5
set Size_NumericControl 12
press lost 30 30
move lost 120 50 left
press lost 60 20                  # the release of the first stroke never came
move lost 70 100 left
press other 10 10                 # a press on another window changes nothing
move lost 100 100 left
release lost 100 100
new-instance lost.json
execute
save lost lost.fits

open mask mask.fits
open masked img.fits
press masked 5 5
release masked 5 5
mask masked mask                  # the mask is set during the session
press masked 30 30
move masked 120 50 left
release masked 120 50
open mask other.fits
expect-message Cannot replace the image
apply-new-instance mask
expect-message Cannot execute Corvane
undo mask
expect-message Cannot undo
close mask
expect-message Cannot close the window
new-instance masked.json
execute
expect-history masked 1
save masked masked.fits
open mask other.fits              # the commit has freed the mask
expect-image masked masked.fits
EOF2
"$host" script "$work/session.script" 2>"$work/err.txt" || fail "session script failed: $(cat "$work/err.txt")"

"$host" execute "$work/lost.json" "$work/img.fits" -o "$work/lost-replay.fits" 2>/dev/null
cmp "$work/lost-replay.fits" "$work/lost.fits" || fail "after a lost release the commit differs from its instance's replay"
"$host" execute "$work/masked.json" "$work/img.fits" --mask "$work/mask.fits" -o "$work/masked-replay.fits" 2>/dev/null
cmp "$work/masked-replay.fits" "$work/masked.fits" || fail "the commit differs from its instance replayed under the mask"
cmp -s "$work/masked.fits" "$work/img.fits" && fail "the session painted nothing"
echo "script session guards: ok"
