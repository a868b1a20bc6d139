#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP sent while a large output is being written: no
# temporary file remains and the previous output is intact. SIGINT aborts
# with "Process aborted" and status 1; SIGTERM and SIGHUP end the program by
# the signal. The program is stopped once it writes into its output file,
# signalled, then let go, so the signal surely arrives before the commit.
set -euo pipefail
source "$(dirname "$0")/common.bash"
pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir "$work/out"
cat > "$work/dab.json" <<'JSON'
{ "process": "Corvane", "version": 256,
  "parameters": { "sequence": [ { "index": 0, "x": 10, "y": 10 } ],
                  "brush": [ { "size": 3, "softness": 0, "opacity": 1, "color": 1 } ] } }
JSON
# 3000 x 3000 RGB 64-bit float: a 216 MB output.
"$python" "$here/fits.py" make "$work/large.fits" -64 0 3000 3000 3 0.25
echo "previous output" > "$work/out/result.fits"
cp "$work/out/result.fits" "$work/previous.fits"

# The unnamed file the process writes in the output folder, as a path under
# /proc, or nothing while it has none.
output_file() {
  local fd target
  for fd in /proc/"$1"/fd/*; do
    target="$(readlink "$fd" 2>/dev/null || true)"
    case "$target" in
      "$work/out/"*"(deleted)") echo "$fd"; return ;;
    esac
  done
}

# Starts an execution and stops it once it has written into its output file;
# false when it ended first.
start_and_stop_while_writing() {
  "$host" execute "$work/dab.json" "$work/large.fits" -o "$work/out/result.fits" 2>"$work/err.txt" &
  pid=$!
  local file="" size
  while kill -0 "$pid" 2>/dev/null; do
    [ -n "$file" ] || file="$(output_file "$pid" || true)"
    size="$( [ -z "$file" ] || stat -L -c %s "$file" 2>/dev/null || true)"
    if [ -n "$size" ] && [ "$size" -gt 0 ]; then
      kill -STOP "$pid"
      return 0
    fi
  done
  wait "$pid" || true
  pid=""
  return 1
}

for signal in INT TERM HUP; do
  stopped=""
  for attempt in 1 2 3; do
    if start_and_stop_while_writing; then stopped=yes; break; fi
    cp "$work/previous.fits" "$work/out/result.fits"
  done
  [ -n "$stopped" ] || fail "SIG$signal: never saw the output being written"
  kill -"$signal" "$pid"
  kill -CONT "$pid"
  status=0
  wait "$pid" || status=$?
  pid=""
  case "$signal" in
    INT)
      [ "$status" -eq 1 ] || fail "SIGINT: exit status $status, expected 1"
      grep -q "corvane-host: Process aborted" "$work/err.txt" || fail "SIGINT: no 'Process aborted': $(cat "$work/err.txt")"
      ;;
    TERM) [ "$status" -eq 143 ] || fail "SIGTERM: exit status $status, expected 143" ;;
    HUP) [ "$status" -eq 129 ] || fail "SIGHUP: exit status $status, expected 129" ;;
  esac
  [ "$(ls -A "$work/out")" = "result.fits" ] || fail "SIG$signal: files left: $(ls -A "$work/out")"
  cmp -s "$work/out/result.fits" "$work/previous.fits" || { cat "$work/err.txt"; ls -la "$work/out"; fail "SIG$signal: the previous output changed"; }
done
echo "signals: ok"
