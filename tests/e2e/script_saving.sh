#!/usr/bin/env bash
# corvane-host script: saving an image or the interface's new instance under a
# name without an extension adds ".fits" or ".json", and the status bar says
# what was saved where; a folder that takes no new files is named as such.
set -euo pipefail
source "$(dirname "$0")/common.bash"

fits make "$work/sky.fits" -32 0 40 30 0 0.5
cat > "$work/save.script" <<'EOF2'
open sky sky.fits
save sky copy
expect-status Saved sky as
expect-status /copy.fits
save sky kept.fit                 # a name with an extension is kept
launch
new-instance painting
expect-status Saved Corvane instance as
expect-status /painting.json
save sky /proc/sky.fits
expect-message Cannot write '/proc/sky.fits': the folder '/proc' does not take new files.
EOF2
"$host" script "$work/save.script" 2>"$work/err.txt" || fail "save script failed: $(cat "$work/err.txt")"
for file in copy.fits kept.fit painting.json; do
  [ -f "$work/$file" ] || fail "$file was not written: $(ls "$work")"
done
for file in copy kept.fit.fits painting; do
  [ ! -e "$work/$file" ] || fail "$file was written"
done
fits expect "$work/copy.fits" 3 4 0 0.5 || fail "copy.fits does not hold the image"
echo "saving: ok"
