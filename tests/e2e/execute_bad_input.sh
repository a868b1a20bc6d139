#!/usr/bin/env bash
# corvane-host execute refuses bad input, fails and aborts with a message on
# stderr, a non-zero exit and no output file; an existing output is kept.
set -euo pipefail
source "$(dirname "$0")/common.bash"
fixtures="$here/../host/fixtures"

refuse() {  # expected-message args...
  local message="$1"; shift
  local status=0
  "$host" execute "$@" -o "$work/out.fits" 2>"$work/err.txt" >/dev/null || status=$?
  [ "$status" -ne 0 ] || fail "succeeded: execute $*"
  grep -qF -- "$message" "$work/err.txt" || { echo "expected '$message' from: execute $*"; cat "$work/err.txt"; exit 1; }
  [ ! -e "$work/out.fits" ] || fail "an output file was written: execute $*"
  [ -z "$(ls "$work" | grep tmp- || true)" ] || fail "a temporary file was left: execute $*"
}

cat > "$work/dab.json" <<'JSON'
{ "process": "Corvane", "version": 256,
  "parameters": { "sequence": [ { "index": 0, "x": 10, "y": 10 }, { "index": 0, "x": 12, "y": 10 } ],
                  "brush": [ { "size": 3, "softness": 0, "opacity": 1, "color": 1 } ] } }
JSON
fits make "$work/image.fits" -32 0 21 21 0 0
fits make "$work/small-mask.fits" 8 0 20 21 0 255
fits make "$work/int16-no-bzero.fits" 16 0 21 21 0 0
fits make "$work/four-axes.fits" -32 0 21 21 -3 0
printf 'SIMPLE  = not really a FITS file' > "$work/garbage.fits"

refuse "Cannot read '$work/missing.fits': No such file or directory" "$work/dab.json" "$work/missing.fits"
refuse "Cannot open FITS file '$work/garbage.fits'" "$work/dab.json" "$work/garbage.fits"
refuse "Unsupported FITS encoding in '$work/int16-no-bzero.fits': BITPIX 16 with BZERO 0" "$work/dab.json" "$work/int16-no-bzero.fits"
refuse "Unsupported FITS image in '$work/four-axes.fits': 4 axes" "$work/dab.json" "$work/four-axes.fits"
refuse "Cannot use '$work/small-mask.fits' as the mask of '$work/image.fits': the mask is 20x21 pixels and the image 21x21" \
  "$work/dab.json" "$work/image.fits" --mask "$work/small-mask.fits"
refuse "Cannot read '$work/missing.fits': No such file or directory" "$work/dab.json" "$work/image.fits" --mask "$work/missing.fits"
refuse "Cannot read '$work/missing.json'" "$work/missing.json" "$work/image.fits"
refuse "$fixtures/bad/truncated.json: Malformed instance" "$fixtures/bad/truncated.json" "$work/image.fits"
refuse "process: \"PixelMath\"" "$fixtures/bad/another-process.json" "$work/image.fits"
sed 's/"index": 0, "x": 12/"index": 1, "x": 12/' "$work/dab.json" > "$work/index-past-brushes.json"
refuse "corvane-host: Invalid sequence index" "$work/index-past-brushes.json" "$work/image.fits"
sed 's/"index": 0, "x": 10/"index": 4294967295, "x": 10/' "$work/dab.json" > "$work/index-unset.json"
refuse "corvane-host: Invalid sequence index" "$work/index-unset.json" "$work/image.fits"

# The user's abort (Ctrl+C at a status report, through the testing aid).
for n in 1 2; do
  CORVANE_HOST_ABORT_AFTER=$n refuse "corvane-host: Process aborted" "$work/dab.json" "$work/image.fits"
done
CORVANE_HOST_ABORT_AFTER=3 "$host" execute "$work/dab.json" "$work/image.fits" -o "$work/late.fits" 2>/dev/null \
  || fail "a press after the last report aborted"
rm "$work/late.fits"

# A failure leaves an existing output as it was.
echo "keep me" > "$work/existing.fits"
status=0
"$host" execute "$work/index-unset.json" "$work/image.fits" -o "$work/existing.fits" 2>/dev/null || status=$?
[ "$status" -ne 0 ] && [ "$(cat "$work/existing.fits")" = "keep me" ] || fail "the existing output was clobbered"

# Command-line mistakes: the usage text, exit 2.
usage() {
  local status=0
  "$host" execute "$@" 2>"$work/err.txt" >/dev/null || status=$?
  [ "$status" -eq 2 ] && grep -q "usage:" "$work/err.txt" || { echo "no usage error: execute $*"; cat "$work/err.txt"; exit 1; }
}
usage "$work/dab.json" "$work/image.fits"
usage "$work/dab.json" -o "$work/out.fits"
usage "$work/dab.json" "$work/image.fits" -o "$work/out.fits" --mask
usage "$work/dab.json" "$work/image.fits" -o "$work/out.fits" --invert
CORVANE_HOST_ABORT_AFTER=soon usage "$work/dab.json" "$work/image.fits" -o "$work/out.fits"
echo "execute bad input: ok"
