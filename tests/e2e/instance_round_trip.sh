#!/usr/bin/env bash
# corvane-host instance: a stored instance restores and stores again unchanged;
# missing cells come back as the column defaults.
set -euo pipefail
source "$(dirname "$0")/common.bash"
fixtures="$(cd "$(dirname "$0")/../host/fixtures" && pwd)"

"$host" instance "$fixtures/painting.json" -o "$work/out.json"
cmp "$fixtures/painting.json" "$work/out.json" || { diff "$fixtures/painting.json" "$work/out.json"; exit 1; }

cat > "$work/sparse.json" <<'JSON'
{ "process": "Corvane", "version": 256,
  "parameters": { "sequence": [ { "x": 5 } ], "brush": [ { "opacity": 0.25 } ] } }
JSON
"$host" instance "$work/sparse.json" -o "$work/sparse-out.json"
grep -q '{ "index": 0, "x": 5, "y": 0 }' "$work/sparse-out.json"
grep -q '{ "size": 75, "softness": 0.5, "opacity": 0.25, "color": 1 }' "$work/sparse-out.json"
echo "instance round trip: ok"
