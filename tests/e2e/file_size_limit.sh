#!/usr/bin/env bash
# corvane-host under a file-size limit (ulimit -f): an output beyond the
# limit fails like any other write, with a message that names it ("File too
# large"), exit status 1 on the batch road, the previous output as it was and
# no temporary file; on the script road the host reports the error and the
# session goes on. A picture of the script road (render, screenshot,
# render-interface) beyond the limit fails the same way: the script stops
# with the message, status 1, and the previous picture stays.
set -euo pipefail
source "$(dirname "$0")/common.bash"

in="$work/in"
out="$work/out"
mkdir "$in" "$out"
limit=64  # KiB: the program starts and the inputs are read; the outputs below do not fit
fits noise "$in/image.fits" -32 200 200 0 1  # 160 000 bytes of samples
"$python" - "$in/dabs.json" <<'PY'
import json, sys
sequence = [{"index": 0, "x": i % 200, "y": i // 200} for i in range(4000)]  # over 100 KB stored
brush = [{"size": 3, "softness": 0, "opacity": 1, "color": 1}]
json.dump({"process": "Corvane", "version": 256, "parameters": {"sequence": sequence, "brush": brush}},
          open(sys.argv[1], "w"))
PY
echo "previous" > "$out/out.fits"
echo "previous" > "$out/out.json"
listing() { ls -A "$out"; }
before="$(listing)"
unchanged() {
  [ "$(listing)" = "$before" ] || fail "files changed, $1:"$'\n'"$(listing)"
  [ "$(cat "$out/out.fits")" = "previous" ] && [ "$(cat "$out/out.json")" = "previous" ] \
    || fail "a previous output was touched, $1"
}

# expected message | command arguments
cases=(
  "Cannot write FITS file '$out/out.fits': File too large|execute $in/dabs.json $in/image.fits -o $out/out.fits"
  "Cannot write '$out/out.json': File too large|instance $in/dabs.json -o $out/out.json"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r message arguments <<<"$entry"
  status=0
  # shellcheck disable=SC2086
  ( ulimit -f "$limit"; exec "$host" $arguments ) >/dev/null 2>"$work/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "exit status $status (not 1): $arguments: $(cat "$work/err.txt")"
  grep -qF -- "$message" "$work/err.txt" || fail "expected '$message' from: $arguments: $(cat "$work/err.txt")"
  unchanged "$arguments"
done

cat > "$in/save.script" <<'EOF2'
open image image.fits
save image ../out/out.fits
expect-message File too large
expect-image image image.fits
EOF2
( ulimit -f "$limit"; exec "$host" script "$in/save.script" ) 2>"$work/err.txt" \
  || fail "save.script failed: $(cat "$work/err.txt")"
unchanged "by the script's save"
# Pictures: each over 8 KiB (the smallest, the interface's, about 14 KiB).
echo "previous" > "$out/picture.png"
for command in "render image" "screenshot" "render-interface"; do
  printf 'open image image.fits\nlaunch\n%s ../out/picture.png\n' "$command" > "$in/picture.script"
  status=0
  ( ulimit -f 8; exec "$host" script "$in/picture.script" ) >/dev/null 2>"$work/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "$command: exit status $status (not 1): $(cat "$work/err.txt")"
  grep -qF -- "picture.script:3: Cannot write '$in/../out/picture.png': File too large" "$work/err.txt" \
    || fail "$command: $(cat "$work/err.txt")"
  ! grep -q "libpng" "$work/err.txt" || fail "$command: $(cat "$work/err.txt")"
  [ "$(cat "$out/picture.png")" = "previous" ] || fail "$command replaced the previous picture"
  [ "$(ls -A "$out")" = "$before"$'\n'"picture.png" ] || fail "$command left: $(ls -A "$out")"
done
echo "file size limit: ok"
