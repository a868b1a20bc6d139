#!/usr/bin/env bash
# corvane-host under a low limit of open descriptors (ulimit -n): a read
# either gives its image or fails saying that the limit is too low, never
# blaming the file; low limits such as 66, 64 or 16 read. Below the limit
# the reading needs, it says so itself; lower still, the host's own opening
# of the file fails with "Too many open files". (Lower limits leave the
# sanitizers' own runtime without descriptors.)
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits noise "$work/image.fits" -32 20 20 0 1
cat > "$work/dab.json" <<'JSON'
{ "process": "Corvane", "version": 256,
  "parameters": { "sequence": [ { "index": 0, "x": 3, "y": 3 } ],
                  "brush": [ { "size": 3, "softness": 0, "opacity": 1, "color": 1 } ] } }
JSON

run() {  # limit: the execute command's status, its errors in err.txt
  local status=0
  rm -f "$work/out.fits"
  ( ulimit -n "$1"; exec "$host" execute "$work/dab.json" "$work/image.fits" -o "$work/out.fits" ) \
    >/dev/null 2>"$work/err.txt" || status=$?
  return "$status"
}

for limit in 66 64 16; do
  run "$limit" || fail "ulimit -n $limit: $(cat "$work/err.txt")"
  [ -s "$work/out.fits" ] || fail "ulimit -n $limit: no output"
done
refused=""
said=""  # a limit the reading's own refusal named
for limit in 13 12 11 10 8; do
  if run "$limit"; then
    [ -z "$refused" ] || fail "ulimit -n $limit read, though $refused was refused"
    continue
  fi
  refused="$limit"
  ! grep -q "damaged" "$work/err.txt" || fail "ulimit -n $limit blames the file: $(cat "$work/err.txt")"
  grep -qE "the limit of open files \(ulimit -n\) is $limit, below the [0-9]+ the reader needs|Too many open files" \
    "$work/err.txt" || fail "ulimit -n $limit: $(cat "$work/err.txt")"
  ! grep -q "ulimit -n" "$work/err.txt" || said="$limit"
done
[ -n "$said" ] || fail "no limit was refused by the reading itself"
echo "descriptor limit: ok"
