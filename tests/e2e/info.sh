#!/usr/bin/env bash
# corvane-host info: the module's metadata and the parameter tree in order.
set -euo pipefail
host="$1"
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT

output="$("$host" info)"
expect() {
  grep -qE "$1" <<<"$output" || { echo "missing: $1"; echo "$output"; exit 1; }
}
expect '^Module Corvane$'
expect 'version signature +PIXINSIGHT_MODULE_VERSION_1\.1\.0\.0\.eng'
expect 'description +A paintbrush tool for PixInsight\.'
expect 'release date +2025-02-19'
expect '^Process Corvane$'
expect 'category +Painting'
expect 'version +0x100'
expect 'size +Int32 +default 75, range 0 to 255'
expect 'softness +Float +default 0\.5, range 0 to 1'
expect '^Interface Corvane$'

order="$(awk '/^  parameters/ { on = 1; next } /^[A-Z]/ { on = 0 } on { print $1 }' <<<"$output" | paste -sd' ')"
[ "$order" = "sequence index x y brush size softness opacity color" ] || { echo "parameter order: $order"; exit 1; }

# A module that cannot be loaded: message and non-zero exit.
if "$host" --module /nonexistent/Corvane-pxm.so info 2>"$errors"; then
  echo "loaded a missing module"; exit 1
fi
grep -q "/nonexistent/Corvane-pxm.so" "$errors" || { cat "$errors"; exit 1; }
echo "info: ok"
