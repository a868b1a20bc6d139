#!/usr/bin/env bash
# corvane-host script with too little memory for its image, as a person on a
# small machine would try it: a 6000 x 4000 RGB float image, ten strokes of
# size 255, then Execute, Undo and Redo, under a few limits of address space
# (ulimit -v) from about one and a half of its copies to all the work needs; and
# under the lowest limits, only the image opened, whose window Qt draws with
# large fills (which it may hand to helper threads that cannot be made then).
# Wherever memory runs out the host reports it and goes on; it never
# crashes nor waits forever, and leaving at the end (dynamic mode, the
# windows) completes. A helper thread that cannot be made even as the host
# starts (a stack limit beyond the address space) is memory running out too.
# A smoke test of the release build: the sanitizers reserve more address
# space than any of these limits, so their build skips it. A run that has not
# ended after 5 minutes (a second or so is usual) has hung.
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

head -n 4 "$work/session.script" > "$work/open.script"

# run LIMIT SCRIPT [ULIMIT OPTIONS...]: the host's status and last report.
run() {
  local limit="$1" script="$2"
  shift 2
  status=0
  ( ulimit -v "$limit" "$@"; exec timeout 300 "$host" script "$script" ) >"$work/out.txt" 2>&1 || status=$?
  report="$(grep -v 'propagateSizeHints\|XDG_RUNTIME' "$work/out.txt" | tail -n 1 || true)"
  [ "$status" -ne 124 ] || fail "under ulimit -v $limit $* the host hung on $(basename "$script")"
  ! grep -q "terminate called\|GSlice" "$work/out.txt" || fail "under ulimit -v $limit $*: $(cat "$work/out.txt")"
}

for limit in 400000 450000 500000 520000 540000 1000000 1060000 1120000 1180000 1240000; do
  script="$work/session.script"
  [ "$limit" -ge 500000 ] || script="$work/open.script"
  run "$limit" "$script"
  # A step of the script itself (not the host) may run out: it stops there.
  case "$status:$report" in
    0:* | "1:$script:"*": Out of memory") ;;
    *) fail "under ulimit -v $limit the host ended with status $status: $report" ;;
  esac
done

run 2000000 "$work/open.script" -s 3000000
[ "$status:$report" = "1:corvane-host: Out of memory" ] \
  || fail "with no thread to be had the host ended with status $status: $report"
echo "low memory: ok"
