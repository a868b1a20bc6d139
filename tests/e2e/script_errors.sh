#!/usr/bin/env bash
# corvane-host script: faults of a script stop it with FILE:LINE: message on
# stderr and a non-zero exit; what the host reports to the user is recorded
# and must be checked.
set -euo pipefail
source "$(dirname "$0")/common.bash"

"$python" "$here/fits.py" make "$work/a.fits" 8 0 8 8 0 10
"$python" "$here/fits.py" make "$work/b.fits" 8 0 8 8 0 20
printf '{"process":"Corvane","version":256,"parameters":{"sequence":[{"index":0,"x":2,"y":2}],"brush":[{"size":3}]}}' \
  > "$work/dab.json"

# script text (\n for new lines) | the line and message expected on stderr
cases=(
  "open a a.fits\nfrobnicate a|:2: unknown command 'frobnicate'"
  "# comment\n\nopen a|:3: usage: open WINDOW IMAGE.fits"
  "open a a.fits\nzoom a two|:2: not a number: 'two'"
  "open a a.fits\npress a 1 1 thumb|:2: unknown mouse button 'thumb': left, right or middle"
  "open a a.fits\nkey a hyper+z|:2: unknown modifier 'hyper' in 'hyper+z'"
  "close nowhere|:1: no window named 'nowhere'"
  "open a a.fits\nexpect-image a/p a.fits|:2: no view named 'a/p'"
  "open a missing.fits\nopen b b.fits|:1: the host reported an error that no expect-message checked"
  "open a missing.fits|:1: the host reported an error that no expect-message checked"
  "open a a.fits\nexpect-image a b.fits|:2: the image of 'a' differs from b.fits: sample (0, 0) of channel 0 is"
  "open a a.fits\nlaunch\nexpect-dynamic off|:3: the host is in dynamic mode"
  "execute|:1: the interface window is not open"
  "answer maybe|:1: expected yes, no, save IMAGE.fits, discard or cancel, not 'maybe'"
  "answer yes|:1: 1 answer(s) left that no message box asked for"
  "open a a.fits\nlaunch\npress a 1 1\npress a 2 2\nrelease a 2 2\ncancel|:6: unexpected message box: Existing Corvane strokes will be lost"
  "new-instance n.json|:1: the interface window is not open"
  "open a a.fits\napply-new-instance a|:2: the interface window is not open"
  "open a a.fits\nlaunch\napply-new-instance nowhere|:3: no window named 'nowhere'"
  "open a a.fits\nexpect-history a one|:2: not a whole number: 'one'"
  "open a a.fits\nexpect-history a 1|:2: the processing history of 'a' has 0 execution(s) in effect (0 in all), not 1"
  "open a a.fits\nimport missing.json|:2: the host reported an error that no expect-message checked"
  "open a a.fits\nopen b b.fits\nmask a b\nexpect-message no such text|:4: expected a message showing 'no such text', the last one showed ''"
  "answer save|:1: expected yes, no, save IMAGE.fits, discard or cancel, not 'save'"
  "open a a.fits\nlaunch\npress a 1 1\npress a 2 2\nrelease a 2 2\nanswer discard\ncancel|:7: the queued answer is not one for a message box: Existing Corvane strokes will be lost"
  "open a a.fits\nexecute-instance a dab.json\nanswer yes\nquit|:4: the queued answer is not one for a save question: The image of 'a' has changed"
  "open a a.fits\nexecute-instance a dab.json\nquit|:3: unexpected save question: The image of 'a' has changed"
  "quit\nopen a a.fits|:2: the host has quit: no command follows a quit"
  "at-step 0 quit|:1: a step counts from 1, not '0'"
  "open a a.fits\nat-step 9 quit\nexecute-instance a dab.json|:3: 1 at-step line(s) left that no execution reached"
  "open a a.fits\nat-step 1 frobnicate\nexecute-instance a dab.json|:2: unknown command 'frobnicate'"
  "open a a.fits\nlaunch\nat-step 1 cancel\nexecute-instance a dab.json|:3: the interface window's cancel button is disabled"
  "open a a.fits\nlaunch\nat-step 2 click Undo_ToolButton\nexecute-instance a dab.json|:3: the control 'Undo_ToolButton' is disabled"
  "open a a.fits\nlaunch\nat-step 2 new-instance n.json\nexecute-instance a dab.json|:3: the interface window's new-instance button is disabled"
  "open a a.fits\nopen b b.fits\nlaunch\nat-step 2 apply-new-instance b\nexecute-instance a dab.json|:4: the interface window's new-instance button is disabled"
  "abort|:1: no execution can be aborted now"
  "expect-status aborted|:1: expected the status bar to show 'aborted', it shows ''"
)
for entry in "${cases[@]}"; do
  text="${entry%%|*}"
  expected="${entry#*|}"
  printf "$text\n" > "$work/case.script"
  if "$host" script "$work/case.script" 2>"$work/err.txt"; then fail "accepted: $text"; fi
  grep -qF -- "$work/case.script$expected" "$work/err.txt" || fail "for: $text
expected: $expected
got: $(grep -v 'propagateSizeHints\|XDG_RUNTIME' "$work/err.txt")"
done

# What the script checked lets it go on, and a good script exits 0.
printf "open a a.fits\nopen a missing.fits\nexpect-message Cannot read\nexpect-image a a.fits\n" > "$work/good.script"
"$host" script "$work/good.script" 2>"$work/err.txt" || fail "good script failed: $(cat "$work/err.txt")"
echo "script errors: ok"
