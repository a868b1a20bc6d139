#!/usr/bin/env bash
# corvane-host execute: a stored instance painted on FITS images of every real
# sample type, grey and RGB with an alpha channel, with and without a mask.
set -euo pipefail
source "$(dirname "$0")/common.bash"

# One hard white dab of radius 3 at full opacity on (10, 10).
cat > "$work/dab.json" <<'JSON'
{ "process": "Corvane", "version": 256,
  "parameters": { "sequence": [ { "index": 0, "x": 10, "y": 10 } ],
                  "brush": [ { "size": 3, "softness": 0, "opacity": 1, "color": 1 } ] } }
JSON

fail() { echo "$*"; exit 1; }

# bitpix bzero full-strength-white half alpha
types=(
  "8 0 255 128"
  "16 32768 65534 32768"
  "32 2147483648 4294924345 2147483648"
  "-32 0 0.99999 0.5"
  "-64 0 0.99999 0.5"
)
for entry in "${types[@]}"; do
  read -r bitpix bzero white alpha <<<"$entry"
  for layout in grey-alpha rgb-alpha; do
    case "$layout" in
      grey-alpha) planes=2; colour=(0) ;;
      rgb-alpha) planes=4; colour=(0 1 2) ;;
    esac
    name="$bitpix-$layout"
    image="$work/$name.fits"
    fits make "$image" "$bitpix" "$bzero" 21 21 "$planes" 0 $( [ "$planes" -eq 4 ] && echo 0 0 ) "$alpha"

    # Without a mask: full strength at the centre, nothing beyond the radius,
    # the alpha channel kept where the dab does not reach.
    "$host" execute "$work/dab.json" "$image" -o "$work/$name-out.fits" 2>"$work/progress.txt" \
      || fail "execute failed on $name: $(cat "$work/progress.txt")"
    grep -q "Executing Corvane sequence: done, 1/1" "$work/progress.txt" || fail "no progress for $name"
    checks=()
    for c in "${colour[@]}"; do checks+=(10 10 "$c" "$white" 10 14 "$c" 0); done
    fits expect "$work/$name-out.fits" "${checks[@]}" 0 0 "$(( planes - 1 ))" "$alpha"

    # A mask of zeros leaves the image as it was; inverted it paints as a mask
    # of ones does; disabled it is not applied. The masks are 8-bit, and 32-bit
    # float on float targets as well.
    masktypes=("8 0 0 255")
    [ "$bitpix" -lt 0 ] && masktypes+=("-32 0 0 1")
    for masktype in "${masktypes[@]}"; do
      read -r mbitpix mbzero zero one <<<"$masktype"
      fits make "$work/zeros.fits" "$mbitpix" "$mbzero" 21 21 0 "$zero"
      fits make "$work/ones.fits" "$mbitpix" "$mbzero" 21 21 0 "$one"
      "$host" execute "$work/dab.json" "$image" -o "$work/zeros-out.fits" --mask "$work/zeros.fits" 2>/dev/null
      checks=()
      for c in "${colour[@]}"; do checks+=(10 10 "$c" 0); done
      fits expect "$work/zeros-out.fits" "${checks[@]}"
      "$host" execute "$work/dab.json" "$image" -o "$work/inverted-out.fits" --mask "$work/zeros.fits" --mask-inverted 2>/dev/null
      "$host" execute "$work/dab.json" "$image" -o "$work/ones-out.fits" --mask "$work/ones.fits" 2>/dev/null
      cmp -s "$work/inverted-out.fits" "$work/ones-out.fits" || fail "$name, mask $mbitpix: inverted zeros differ from ones"
      if fits expect "$work/inverted-out.fits" 10 10 0 0 >/dev/null; then fail "$name, mask $mbitpix: the inverted mask painted nothing"; fi
      "$host" execute "$work/dab.json" "$image" -o "$work/disabled-out.fits" --mask "$work/zeros.fits" --mask-disabled 2>/dev/null
      cmp -s "$work/disabled-out.fits" "$work/$name-out.fits" || fail "$name, mask $mbitpix: a disabled mask was applied"
    done
  done
done
[ -z "$(ls "$work" | grep tmp- || true)" ] || fail "a temporary file was left"
echo "execute: ok"
