#!/usr/bin/env bash
# corvane-host script: numbers typed into the controls panel as a person
# types them. Any number is held within the control's range (300 gives size
# 255, -0.5 opacity 0.01, -1e308 softness 0, never -0); text that is no
# number leaves the previous value; a negative zero imported with an
# instance comes back as it was. The values reach the strokes' brushes, which
# the interface's new instance stores. A text of the field's 32,767
# characters arrives whole, as a paste does, and is answered at once; a
# longer one, which the field would cut to another value, is a fault of the
# script.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/img.fits" -32 0 64 48 0 0.25
cat > "$work/negative-zero.json" <<'JSON'
{ "process": "Corvane", "version": 256,
  "parameters": { "sequence": [ { "index": 0, "x": 10, "y": 10 } ],
                  "brush": [ { "size": 3, "softness": -0.0, "opacity": 1, "color": 1 } ] } }
JSON

cat > "$work/typed.script" <<'EOF2'
open img img.fits
launch
press img 10 10             # begins the session
release img 10 10
set Size_NumericControl 300
set Opacity_NumericControl -0.5
set Softness_NumericControl -1e308
press img 20 20
release img 20 20
set Size_NumericControl 12.6
set Opacity_NumericControl 1e999
set Softness_NumericControl -0
press img 30 30
release img 30 30
set Size_NumericControl abc
set Opacity_NumericControl 0,5,
set Softness_NumericControl nan
press img 40 40
release img 40 40
new-instance typed.json
EOF2
"$host" script "$work/typed.script" 2>"$work/err.txt" || fail "typed.script failed: $(cat "$work/err.txt")"
brushes="$(grep '"size"' "$work/typed.json")"
expected='      { "size": 255, "softness": 0, "opacity": 0.01, "color": 1 },
      { "size": 13, "softness": 0, "opacity": 1, "color": 1 },
      { "size": 13, "softness": 0, "opacity": 1, "color": 1 }'
[ "$brushes" = "$expected" ] || fail "typed values gave the brushes
$brushes"

cat > "$work/imported.script" <<'EOF2'
open img img.fits
launch
press img 10 10
release img 10 10
import negative-zero.json
set Size_NumericControl 5   # another control: the softness stays as imported
press img 20 20
release img 20 20
new-instance imported.json
EOF2
"$host" script "$work/imported.script" 2>"$work/err.txt" || fail "imported.script failed: $(cat "$work/err.txt")"
grep -qF '{ "size": 5, "softness": -0.0, "opacity": 1, "color": 1 }' "$work/imported.json" \
   || fail "the imported negative zero did not come back: $(grep '"size"' "$work/imported.json")"
digits() { head -c "$1" /dev/zero | tr '\0' "$2"; }
{
  printf 'open img img.fits\nlaunch\npress img 10 10\nrelease img 10 10\n'
  printf 'set Size_NumericControl %s12\npress img 20 20\nrelease img 20 20\n' "$(digits 32765 0)"
  printf 'set Size_NumericControl 0.%s3\npress img 30 30\nrelease img 30 30\n' "$(digits 32764 0)"
  printf 'new-instance long.json\n'
} > "$work/long.script"
"$host" script "$work/long.script" 2>"$work/err.txt" || fail "long.script failed: $(cat "$work/err.txt")"
brushes="$(grep '"size"' "$work/long.json")"
expected='      { "size": 12, "softness": 0.5, "opacity": 1, "color": 1 },
      { "size": 1, "softness": 0.5, "opacity": 1, "color": 1 }'
[ "$brushes" = "$expected" ] || fail "long texts gave the brushes
$brushes"
# One character more, the field would keep only the start: 00...01 for 00...012.
for length in 32766 400000; do
  printf 'open img img.fits\nlaunch\npress img 10 10\nrelease img 10 10\nset Size_NumericControl %s12\n' \
    "$(digits "$length" 0)" > "$work/longer.script"
  if "$host" script "$work/longer.script" 2>"$work/err.txt"; then fail "a text longer than the field was cut"; fi
  grep -qF "longer.script:5: the text of $((length + 2)) characters is longer than the field of 'Size_NumericControl' takes (32767)" \
    "$work/err.txt" || fail "a text too long: $(cat "$work/err.txt")"
done
echo "script typed values: ok"
