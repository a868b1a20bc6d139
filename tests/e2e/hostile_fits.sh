#!/usr/bin/env bash
# corvane-host against FITS files that crashed, hung or exhausted it as the
# FITS library decoded them in the host: each ends now as a read error of
# that file (exit status 1 on the batch road, a reported error on the script
# road, which goes on with its other images), within seconds. The decoding
# runs in a worker of a reader process; a worker killed by a signal, one that
# hangs, and Ctrl+C while it reads end as they should, leaving no process
# behind. Valid compressed files of every kind fpack writes read exactly.
set -euo pipefail
source "$(dirname "$0")/common.bash"
damage() { "$python" "$here/damage.py" "$@"; }

echo '{ "process": "Corvane", "version": 256, "parameters": { "sequence": [], "brush": [] } }' > "$work/none.json"
fits noise "$work/noise-16.fits" 16 64 64 0 1
fits noise "$work/noise-8.fits" 8 64 64 0 2
fits noise "$work/noise-32f.fits" -32 64 64 3 3
for kind in r h g g2; do
  fpack -"$kind" -O "$work/$kind-16.fits" "$work/noise-16.fits"
  fpack -"$kind" -O "$work/$kind-32f.fits" "$work/noise-32f.fits"
done
fpack -p -O "$work/p-8.fits" "$work/noise-8.fits"

# Valid files of each compression read exactly, on both roads.
echo "open sound noise-16.fits" > "$work/valid.script"
for name in r-16 h-16 g-16 g2-16 r-32f h-32f g-32f g2-32f p-8; do
  "$host" execute "$work/none.json" "$work/$name.fits" -o "$work/out.fits" 2>"$work/err.txt" \
    || fail "$name refused: $(cat "$work/err.txt")"
  funpack -O "$work/$name-unpacked.fits" "$work/$name.fits"
  printf 'open w %s.fits\nexpect-image w %s-unpacked.fits\n' "$name" "$name" >> "$work/valid.script"
done
echo "expect-image sound noise-16.fits" >> "$work/valid.script"
"$host" script "$work/valid.script" 2>"$work/err.txt" || fail "valid.script: $(cat "$work/err.txt")"

# How each damaged file is made, from a sound one or from nothing.
hcompress_sizes() { cp "$work/h-16.fits" "$1"; damage card "$1" 1 ZNAXIS1 8; damage card "$1" 1 ZTILE1 8; }
hcompress_2000() { cp "$work/h-16.fits" "$1"; damage stream "$1" 1 0 2 000007d0000007d0; }
primary_120_axes() {
  "$python" - "$1" <<'PY'
import sys
cards = ["SIMPLE  =                    T", "BITPIX  =                    8", "NAXIS   =                  120"]
cards += [f"{'NAXIS' + str(i):<8}=                    1" for i in range(1, 121)] + ["END"]
header = "".join(c.ljust(80) for c in cards).encode("ascii")
open(sys.argv[1], "wb").write(header.ljust(-(-len(header) // 2880) * 2880, b" ") + bytes(2880))
PY
}
long_word=ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH
long_value() { fits rice "$1" 16 20 10 0 77 - "$2=$long_word"; }
long_blank() { fits make "$1" 16 32768 20 10 0 7; damage card "$1" 0 BLANK "$long_word"; }
gzip_cut() { cp "$work/g-16.fits" "$1"; damage tile "$1" 1 0 -8; }
many_planes() { damage planes "$1" 100000000; }

# Under a file-size limit below the image, which holds shared memory too, the
# samples come back in the child's reply instead.
printf 'open w noise-32f.fits\nexpect-image w noise-32f.fits\n' > "$work/limited.script"
( ulimit -f 4; exec "$host" script "$work/limited.script" ) 2>"$work/err.txt" \
  || fail "limited.script: $(cat "$work/err.txt")"

# One row per damaged file: its name, how it is made (and with what).
damaged=(
  "hcompress-sizes hcompress_sizes"
  "hcompress-2000 hcompress_2000"
  "primary-120-axes primary_120_axes"
  "zval2-long long_value ZVAL2"
  "zdither0-long long_value ZDITHER0"
  "zblank-long long_value ZBLANK"
  "rice-blank-long long_value BLANK"
  "blank-long long_blank"
  "gzip-cut gzip_cut"
  "many-planes many_planes"
)
echo "open sound noise-16.fits" > "$work/damaged.script"
for row in "${damaged[@]}"; do
  read -r name make argument <<< "$row"
  "$make" "$work/$name.fits" ${argument:+"$argument"}
  status=0
  timeout 120 "$host" execute "$work/none.json" "$work/$name.fits" -o "$work/out.fits" 2>"$work/err.txt" \
    || status=$?
  case "$status" in
    0) ;;
    1) grep -qF "Cannot read FITS file '$work/$name.fits': " "$work/err.txt" || fail "$name: $(cat "$work/err.txt")" ;;
    *) fail "$name: exit status $status: $(cat "$work/err.txt")" ;;
  esac
  [ "$status" -eq 0 ] || printf 'open w %s.fits\nexpect-message Cannot read FITS file\n' "$name" >> "$work/damaged.script"
done
echo "expect-image sound noise-16.fits" >> "$work/damaged.script"
timeout 300 "$host" script "$work/damaged.script" 2>"$work/err.txt" || fail "damaged.script: $(cat "$work/err.txt")"

# A declared size far beyond the file is refused before anything is
# allocated for it.
"$host" execute "$work/none.json" "$work/many-planes.fits" -o "$work/out.fits" 2>"$work/err.txt" && fail "many planes read"
grep -qF "its header claims 800000003 bytes of image data, but the file holds only" "$work/err.txt" \
  || fail "many planes: $(cat "$work/err.txt")"

# A child that crashes, or hangs, is a read error of the file with its cause.
expect_read_error() {
  local cause="$1"; shift
  status=0
  env "$@" "$host" execute "$work/none.json" "$work/noise-16.fits" -o "$work/out.fits" 2>"$work/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "$*: exit status $status: $(cat "$work/err.txt")"
  grep -qF "Cannot read FITS file '$work/noise-16.fits': damaged or unreadable data ($cause)." "$work/err.txt" \
    || fail "$*: $(cat "$work/err.txt")"
}
expect_read_error "the decoder crashed: SIGSEGV" CORVANE_FITS_READER_FAULT=crash
expect_read_error "it took more than 5 s" CORVANE_FITS_READER_FAULT=hang
printf 'open w noise-16.fits\nexpect-message %s\n' "damaged or unreadable data (the decoder crashed: SIGSEGV)" \
  > "$work/crash.script"
CORVANE_FITS_READER_FAULT=crash "$host" script "$work/crash.script" 2>"$work/err.txt" \
  || fail "crash.script: $(cat "$work/err.txt")"

# Ctrl+C while a worker of the reader process reads ends the host (status 1),
# the reader and the worker.
CORVANE_FITS_READER_FAULT=hang "$host" execute "$work/none.json" "$work/noise-16.fits" -o "$work/out.fits" \
  2>"$work/err.txt" &
host_id=$!
reader_id=""
worker_id=""
for _ in $(seq 100); do
  reader_id="$(pgrep -P "$host_id" -f internal-fits-reader || true)"
  for candidate in $( [ -n "$reader_id" ] && pgrep -P "$reader_id" ); do
    # The worker holds the file as descriptor 3; the one kept ready holds none.
    [ "$(readlink "/proc/$candidate/fd/3" 2>/dev/null)" = "$work/noise-16.fits" ] && worker_id="$candidate"
  done
  [ -n "$worker_id" ] && break
  sleep 0.05
done
[ -n "$worker_id" ] || fail "no worker of the reader process read the file"
kill -INT "$host_id"
status=0
wait "$host_id" || status=$?
[ "$status" -eq 1 ] || fail "Ctrl+C: exit status $status: $(cat "$work/err.txt")"
grep -qF "Process aborted" "$work/err.txt" || fail "Ctrl+C: $(cat "$work/err.txt")"
for process in "$reader_id" "$worker_id"; do
  state=""
  for _ in $(seq 100); do
    state="$(awk '{ print $3 }' "/proc/$process/stat" 2>/dev/null || true)"
    [ -z "$state" ] && break
    sleep 0.05
  done
  [ -z "$state" ] || fail "process $process of the reader outlived the host (state $state)"
done
echo "hostile FITS: ok"
