#!/usr/bin/env bash
# corvane-host refuses bad input with a message on stderr, a non-zero exit and
# no output file; an existing output file is left as it was.
set -euo pipefail
source "$(dirname "$0")/common.bash"
fixtures="$(cd "$(dirname "$0")/../host/fixtures" && pwd)"

refuse() {  # expected-exit-code expected-message args...
  local code="$1" message="$2"; shift 2
  local status=0
  "$host" "$@" 2>"$work/err.txt" >/dev/null || status=$?
  [ "$status" -eq "$code" ] || { echo "exit $status, expected $code: $*"; cat "$work/err.txt"; exit 1; }
  grep -qF -- "$message" "$work/err.txt" || { echo "expected '$message' from: $*"; cat "$work/err.txt"; exit 1; }
}

refuse 1 "parameters.brush[0].size: 256 is out of range (0 to 255)" instance "$fixtures/bad/size-above-range.json" -o "$work/out.json"
refuse 1 "parameters.brush[2].softness: expected a number" instance "$fixtures/bad/float-as-string.json" -o "$work/out.json"
refuse 1 "Malformed instance" instance "$fixtures/bad/truncated.json" -o "$work/out.json"
refuse 1 "Cannot read '$work/missing.json'" instance "$work/missing.json" -o "$work/out.json"
[ ! -e "$work/out.json" ] || { echo "an output file was written"; exit 1; }

echo "keep me" > "$work/existing.json"
refuse 1 "process: \"PixelMath\"" instance "$fixtures/bad/another-process.json" -o "$work/existing.json"
[ "$(cat "$work/existing.json")" = "keep me" ] || { echo "the existing output was clobbered"; exit 1; }

refuse 1 "Cannot write" instance "$fixtures/painting.json" -o "$work/no/such/dir/out.json"
[ -z "$(ls "$work" | grep tmp- || true)" ] || { echo "a temporary file was left"; exit 1; }

refuse 2 "usage:" instance "$fixtures/painting.json"
refuse 2 "unknown command 'paint'" paint
refuse 2 "no command given"
# --help anywhere prints the usage and runs nothing (no demo folder named --help).
(cd "$work" && "$host" demo --help >help.txt) || { echo "demo --help failed"; exit 1; }
grep -qF "usage:" "$work/help.txt" || { echo "--help printed no usage"; exit 1; }
[ ! -e "$work/--help" ] || { echo "demo --help wrote a folder"; exit 1; }
echo "bad input: ok"
