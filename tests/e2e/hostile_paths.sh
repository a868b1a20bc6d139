#!/usr/bin/env bash
# corvane-host against hostile inputs and output paths: each case is refused
# with its message and a non-zero exit, creates no file, and leaves the
# previous outputs as they were. Then what an output path may be: a symbolic
# link is written through, a replaced file keeps its permission bits, a name
# of 255 bytes is written.
set -euo pipefail
source "$(dirname "$0")/common.bash"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

in="$work/in"
out="$work/out"
mkdir "$in" "$out"

cat > "$in/dab.json" <<'JSON'
{ "process": "Corvane", "version": 256,
  "parameters": { "sequence": [ { "index": 0, "x": 10, "y": 10 } ],
                  "brush": [ { "size": 3, "softness": 0, "opacity": 1, "color": 1 } ] } }
JSON
fits make "$in/image.fits" -32 0 21 21 0 0.25
mkfifo "$in/fifo" "$out/fifo"
mkdir "$out/folder"
"$python" -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$out/socket"
fits claim "$in/planes-beyond-file.fits" 8 1 1 2000000000
fits claim "$in/doubles-beyond-file.fits" -64 46341 46341 3
fits table "$in/table-only.fits"
sed 's/"version": 256,/"version": 256, "process": "Corvane",/' "$in/dab.json" > "$in/duplicate-process.json"
sed 's/"size": 3,/"size": 3, "\\u001b[31mred\\u0000": 1,/' "$in/dab.json" > "$in/escape-in-column.json"
long_name="$(printf 'k%.0s' $(seq 1000))"
sed "s/\"size\": 3,/\"size\": 3, \"$long_name\": 1,/" "$in/dab.json" > "$in/long-column.json"
echo "previous json" > "$out/previous.json"
echo "previous fits" > "$out/previous.fits"

listing() { ls -A "$out"; }
before="$(listing)"

# expected-message command arguments... (stdin is closed, so nothing waits)
refuse() {
  local message="$1"; shift
  local status=0
  timeout 20 "$host" "$@" </dev/null >"$work/stdout.txt" 2>"$work/err.txt" || status=$?
  [ "$status" -ne 0 ] || fail "succeeded: $*"
  [ "$status" -ne 124 ] || fail "hung: $*"
  grep -qF -- "$message" "$work/err.txt" || { echo "expected '$message' from: $*"; cat "$work/err.txt"; exit 1; }
  if grep -q $'\x1b' "$work/err.txt"; then fail "an escape character reached the terminal: $*"; fi
  [ "$(listing)" = "$before" ] || fail "files changed in the output folder: $*"$'\n'"$(listing)"
  [ "$(cat "$out/previous.json")" = "previous json" ] && [ "$(cat "$out/previous.fits")" = "previous fits" ] \
    || fail "a previous output was touched: $*"
}

cases=(
  # Output paths that are not regular files, or cannot be made.
  "'/dev/null': it is a character device, not a regular file|instance $in/dab.json -o /dev/null"
  "'/dev/null': it is a character device, not a regular file|execute $in/dab.json $in/image.fits -o /dev/null"
  "'$out/fifo': it is a FIFO, not a regular file|instance $in/dab.json -o $out/fifo"
  "'$out/socket': it is a socket, not a regular file|execute $in/dab.json $in/image.fits -o $out/socket"
  "'$out/folder': it is a directory, not a regular file|execute $in/dab.json $in/image.fits -o $out/folder"
  "the folder '$out/missing' does not exist|instance $in/dab.json -o $out/missing/out.json"
  "the folder '$out/missing' does not exist|execute $in/dab.json $in/image.fits -o $out/missing/out.fits"
  "Cannot write '/proc/out.fits': the folder '/proc' does not take new files.|execute $in/dab.json $in/image.fits -o /proc/out.fits"
  "Cannot write '/proc/out.json': the folder '/proc' does not take new files.|instance $in/dab.json -o /proc/out.json"
  # Inputs that are not regular files.
  "Cannot read '/dev/zero': it is a character device, not a regular file|instance /dev/zero -o $out/new.json"
  "Cannot read '$in/fifo': it is a FIFO, not a regular file|instance $in/fifo -o $out/new.json"
  "Cannot read '$in': it is a directory, not a regular file|instance $in -o $out/new.json"
  "Cannot read '$in/fifo': it is a FIFO, not a regular file|execute $in/dab.json $in/fifo -o $out/new.fits"
  "Cannot read '$in/fifo': it is a FIFO, not a regular file|execute $in/dab.json $in/image.fits --mask $in/fifo -o $out/new.fits"
  # FITS files that claim more than they hold, or hold no image.
  "'$in/planes-beyond-file.fits': its header claims 2000000000 bytes of image data, but the file holds only 2880 bytes after its header|execute $in/dab.json $in/planes-beyond-file.fits -o $out/new.fits"
  "'$in/doubles-beyond-file.fits': its header claims 51539718744 bytes of image data, but the file holds only 2880 bytes|execute $in/dab.json $in/doubles-beyond-file.fits -o $out/new.fits"
  "'$in/table-only.fits': it holds no image, only an empty primary array and a binary table.|execute $in/dab.json $in/table-only.fits -o $out/new.fits"
  # Stored instances with a duplicated member, a name full of control characters or a very long one.
  "instance: duplicate member \"process\"|instance $in/duplicate-process.json -o $out/new.json"
  "parameters.brush[0]: unknown column \"\\u001b[31mred\\u0000\"|execute $in/escape-in-column.json $in/image.fits -o $out/new.fits"
  "parameters.brush[0]: unknown column \"${long_name:0:200}... (1000 bytes)\"|execute $in/long-column.json $in/image.fits -o $out/new.fits"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r message arguments <<<"$entry"
  # shellcheck disable=SC2086
  refuse "$message" $arguments
done
[ -c /dev/null ] || fail "/dev/null is no longer a character device"

# An output folder that cannot be written fails before the painting starts
# (not for root, whom permissions do not stop).
if [ "$(id -u)" -ne 0 ]; then
  chmod a-w "$out"
  refuse "Permission denied" execute "$in/dab.json" "$in/image.fits" -o "$out/new.fits"
  chmod u+w "$out"
fi
refuse "does not exist" execute "$in/dab.json" "$in/image.fits" -o "$out/missing/out.fits"
if grep -q "Executing" "$work/err.txt"; then fail "the painting ran before the output was checked"; fi

# A write that fails part-way (here past a file size limit) names the output
# the user asked for and leaves nothing.
refuse_beyond_limit() {
  ( trap '' XFSZ; ulimit -f 4; refuse "$@" )
}
refuse_beyond_limit "Cannot write FITS file '$out/previous.fits': File too large" \
  execute "$in/dab.json" "$in/image.fits" -o "$out/previous.fits"
"$python" - "$in/many-rows.json" <<'PY'
import sys
rows = ",\n".join('{ "index": 0, "x": %d, "y": 5 }' % i for i in range(1000))
open(sys.argv[1], "w").write('{ "process": "Corvane", "version": 256, "parameters": { "sequence": [\n'
                             + rows + ' ], "brush": [ {} ] } }\n')
PY
refuse_beyond_limit "Cannot write '$out/previous.json': File too large" \
  instance "$in/many-rows.json" -o "$out/previous.json"

# info on a standard output that cannot be written.
status=0
"$host" info >/dev/full 2>"$work/err.txt" || status=$?
[ "$status" -ne 0 ] && grep -qF "Cannot write to the standard output: No space left on device" "$work/err.txt" \
  || { echo "info on a full standard output: exit $status"; cat "$work/err.txt"; exit 1; }

# An image too large for the memory the program may have (a sparse file of
# 4 GiB). Not under the address sanitizer, which needs the address space.
# (The libraries are listed first: grep -q may stop reading early, and with
# pipefail ldd's broken pipe would read as "no sanitizer".)
libraries="$(ldd "$host")"
if ! grep -q libasan <<<"$libraries"; then
  fits claim "$in/large-sparse.fits" 8 65536 65536
  truncate -s $(( 2880 + 65536 * 65536 )) "$in/large-sparse.fits"
  ( ulimit -v 1000000; refuse "Not enough memory for a 65536 x 65536 image with 1 channel" \
      execute "$in/dab.json" "$in/large-sparse.fits" -o "$out/new.fits" )
  rm "$in/large-sparse.fits"
fi

# --- Names of the command line with control characters ----------------------

# Every message that names a file, a folder or a command given on the command
# line shows its control characters escaped: none reaches the terminal raw.
odd=$'\x1b[31m\x07\xc2\x9b\x7f'
odd_shown='\u001b[31m\u0007\u009b\u007f'
mkdir "$work/names"
cp "$in/dab.json" "$work/names/dab$odd.json"
fits make "$work/names/image$odd.fits" -32 0 21 21 0 0.25
head -c 2000 "$in/image.fits" > "$work/names/cut$odd.fits"
named() {
  local shown="$1"; shift
  local status=0
  timeout 20 "$host" "$@" </dev/null >"$work/stdout.txt" 2>"$work/err.txt" || status=$?
  [ "$status" -ne 124 ] || fail "hung: $*"
  if LC_ALL=C grep -qaP '[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]' "$work/stdout.txt" "$work/err.txt"; then
    fail "a control character reached the terminal: $(cat -v "$work/stdout.txt" "$work/err.txt")"
  fi
  grep -qF -- "$shown" "$work/stdout.txt" "$work/err.txt" || fail "expected '$shown' from $*: $(cat "$work/err.txt")"
}
n="$work/names"
named "Cannot read '$n/missing${odd_shown}.json'" instance "$n/missing$odd.json" -o "$out/new.json"
named "the folder '$n/missing${odd_shown}' does not exist" instance "$in/dab.json" -o "$n/missing$odd/out.json"
named "Cannot read '$n/missing${odd_shown}.json'" execute "$n/missing$odd.json" "$in/image.fits" -o "$out/new.fits"
named "Cannot read '$n/missing${odd_shown}.fits'" execute "$n/dab$odd.json" "$n/missing$odd.fits" -o "$out/new.fits"
named "'$n/missing${odd_shown}.fits'" execute "$in/dab.json" "$in/image.fits" --mask "$n/missing$odd.fits" -o "$out/new.fits"
named "FITS file '$n/cut${odd_shown}.fits'" execute "$in/dab.json" "$n/cut$odd.fits" -o "$out/new.fits"
named "the folder '$n/missing${odd_shown}' does not exist" execute "$in/dab.json" "$n/image$odd.fits" -o "$n/missing$odd/out.fits"
named "Cannot load the module '$n/missing${odd_shown}.so'" --module "$n/missing$odd.so" info
named "unknown command 'paint${odd_shown}'" "paint$odd"
named "Cannot create the folder '/proc/demo${odd_shown}'" demo "/proc/demo$odd"
named "Cannot read '$n/missing${odd_shown}.script'" script "$n/missing$odd.script"
printf 'frobnicate\n' > "$n/bad$odd.script"
named "$n/bad${odd_shown}.script:1: " script "$n/bad$odd.script"
named "wrote into $n/demo${odd_shown}/" demo "$n/demo$odd"
[ -s "$n/demo$odd/painted.fits" ] || fail "the demo did not write into a folder of such a name"

# --- What an output path may be ----------------------------------------------

# A symbolic link is written through: the link stays, its target changes.
echo "old" > "$work/target.json"
ln -s "$work/target.json" "$out/link.json"
"$host" instance "$in/dab.json" -o "$out/link.json"
[ -L "$out/link.json" ] || fail "the symbolic link was replaced"
grep -q '"process": "Corvane"' "$work/target.json" || fail "the link's target was not written"

# A replaced file keeps its permission bits.
echo "old" > "$out/private.fits"
chmod 0640 "$out/private.fits"
"$host" execute "$in/dab.json" "$in/image.fits" -o "$out/private.fits" 2>/dev/null
[ "$(stat -c %a "$out/private.fits")" = "640" ] || fail "permission bits $(stat -c %a "$out/private.fits"), expected 640"
fits expect "$out/private.fits" 10 10 0 0.99999 0 0 0 0.25

# A file name of 255 bytes, the most a folder takes.
long="$(printf 'n%.0s' $(seq 250)).json"
"$host" instance "$in/dab.json" -o "$out/$long"
[ -f "$out/$long" ] || fail "no file of a 255-byte name"

# Nothing else appeared: no temporary file anywhere.
[ "$(ls -A "$out" | grep -v -e '^link.json$' -e '^private.fits$' -e "^$long\$" | sort)" = "$(echo "$before" | sort)" ] \
  || fail "stray files: $(ls -A "$out")"
echo "hostile paths: ok"
