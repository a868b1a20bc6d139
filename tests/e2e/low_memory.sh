#!/usr/bin/env bash
# corvane-host script with too little memory for its image, as a person on a
# small machine would try it: a 6000 x 4000 RGB float image, ten strokes of
# size 255, then Execute, Undo and Redo, under a few limits of address space
# (ulimit -v) from about the image's third copy to all the work needs.
# Wherever memory runs out the host reports it and goes on; it never
# crashes, and leaving at the end (dynamic mode, the windows) completes. A
# smoke test of the release build: the sanitizers reserve more address space
# than any of these limits, so their build skips it.
set -euo pipefail
source "$(dirname "$0")/common.bash"

if [[ "$(ldd "$host")" == *libasan* ]]; then
  echo "low memory: skipped in the sanitizer build"
  exit 0
fi

# A black image: the header of one, and zeros as long as its samples.
fits claim "$work/big.fits" -32 6000 4000 3
truncate -s $(( 2880 + 6000 * 4000 * 3 * 4 )) "$work/big.fits"

# The host goes on after every report, as a person who closes the error box
# would: each step is followed by an expect-message that any report passes
# (all of them hold an "o": the one the script starts with, "Out of memory",
# and the refusals that follow a step that failed).
steps=( "open a big.fits" "launch" "press a 100 100" "release a 100 100" "set Size_NumericControl 255" )
for i in $(seq 0 9); do
  y=$(( 300 + 350 * i ))
  steps+=( "press a 200 $y" "move a 2000 $y left" "move a 4000 $(( y + 100 )) left" "move a 5800 $y left"
           "release a 5800 $y" )
done
steps+=( "execute" "undo a" "redo a" )
{
  printf 'open none missing.fits\nexpect-message o\n'
  printf '%s\nexpect-message o\n' "${steps[@]}"
} > "$work/session.script"

for limit in 1000000 1060000 1120000 1180000 1240000; do
  status=0
  ( ulimit -v "$limit"; exec "$host" script "$work/session.script" ) >"$work/out.txt" 2>&1 || status=$?
  report="$(grep -v 'propagateSizeHints\|XDG_RUNTIME' "$work/out.txt" | tail -n 1 || true)"
  # A step of the script itself (not the host) may run out: it stops there.
  case "$status:$report" in
    0:* | "1:$work/session.script:"*": Out of memory") ;;
    *) fail "under ulimit -v $limit the host ended with status $status: $report" ;;
  esac
  ! grep -q "terminate called" "$work/out.txt" || fail "under ulimit -v $limit: $(cat "$work/out.txt")"
done
echo "low memory: ok"
