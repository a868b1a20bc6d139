#!/usr/bin/env bash
# corvane-host script: what the script road echoes of a script's words and
# of the host's messages reaches the terminal escaped and shortened; texts of
# many megabytes are checked in one pass; an image holding NaN equals its own
# file.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/a.fits" 8 0 8 8 0 10
fits make "$work/nan.fits" -32 0 8 8 0 nan

# script text (printf format) | the message expected after FILE:LINE:
long="$(printf 'w%.0s' $(seq 1000))"
cases=(
  'close \033[31mred|:1: no window named '"'"'\u001b[31mred'"'"
  "close $long|:1: no window named '$(printf 'w%.0s' $(seq 200))... (1000 bytes)'"
  'open a a.fits\nzoom a 2\x7f|:2: not a number: '"'"'2\u007f'"'"
  'open a \033]0;title\007.fits|:1: the host reported an error that no expect-message checked: Cannot read '"'"'WORK/\u001b]0;title\u0007.fits'"'"": No such file or directory"
)
for entry in "${cases[@]}"; do
  text="${entry%%|*}"
  expected="${entry#*|}"
  expected="${expected//WORK/$work}"
  printf "$text\n" > "$work/case.script"
  if "$host" script "$work/case.script" 2>"$work/err.txt"; then fail "accepted: $text"; fi
  [ "$(cat "$work/err.txt")" = "$work/case.script$expected" ] || fail "for: $text
expected: $work/case.script$expected
got:      $(cat "$work/err.txt")"
done

# Lines of eight megabytes: the text expected, joined from its words, and
# echoed shortened.
"$python" - "$work" <<'PY'
import sys
words = " ".join(["abcdefg"] * 1_000_000)
with open(sys.argv[1] + "/long-message.script", "w") as script:
    script.write("open a a.fits\nopen a missing.fits\nexpect-message " + words + "\n")
with open(sys.argv[1] + "/long-label.script", "w") as script:
    script.write("launch\nexpect-label " + words + "\n")
PY
if timeout 120 "$host" script "$work/long-message.script" 2>"$work/err.txt"; then fail "the long message was found"; fi
grep -qF ":3: expected a message showing 'abcdefg abcdefg" "$work/err.txt" || fail "long expect-message: $(head -c 500 "$work/err.txt")"
grep -qF "... (7999999 bytes)', the last one showed 'Cannot read" "$work/err.txt" || fail "long expect-message: $(head -c 500 "$work/err.txt")"
[ "$(wc -c < "$work/err.txt")" -lt 1000 ] || fail "the long text was echoed whole"
if timeout 120 "$host" script "$work/long-label.script" 2>"$work/err.txt"; then fail "the long label was found"; fi
grep -qF ":2: no label shows 'abcdefg abcdefg" "$work/err.txt" || fail "long expect-label: $(head -c 500 "$work/err.txt")"

# An image holding NaN is equal to its own file.
printf 'open n nan.fits\nexpect-image n nan.fits\nexpect-image n nan.fits 0.5\n' > "$work/nan.script"
"$host" script "$work/nan.script" 2>"$work/err.txt" || fail "NaN differs from NaN: $(cat "$work/err.txt")"
printf 'open n nan.fits\nexpect-image n a.fits\n' > "$work/nan.script"
if "$host" script "$work/nan.script" 2>"$work/err.txt"; then fail "NaN equals 10"; fi
grep -qF "sample (0, 0) of channel 0 is nan, expected 0.0392" "$work/err.txt" || fail "NaN against 10: $(cat "$work/err.txt")"
echo "script fault messages: ok"
