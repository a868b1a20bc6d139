#!/usr/bin/env bash
# corvane-host script: the brush cursor drawn with the difference operator
# shows on dark and on bright sky alike: light over black, dark over white,
# and the image itself everywhere else.
set -euo pipefail
source "$(dirname "$0")/common.bash"

# A 400 x 200 grey float image: black on the left half, white on the right.
"$python" - "$work/halves.fits" <<'PY'
import struct, sys
w, h = 400, 200
cards = ["SIMPLE  =                    T", "BITPIX  =                  -32", "NAXIS   =                    2",
         f"NAXIS1  = {w:>20}", f"NAXIS2  = {h:>20}", "END"]
header = "".join(c.ljust(80) for c in cards).encode()
header += b" " * (-len(header) % 2880)
data = b"".join(struct.pack(">f", 0.0 if x < w // 2 else 1.0) for y in range(h) for x in range(w))
data += b"\0" * (-len(data) % 2880)
open(sys.argv[1], "wb").write(header + data)
PY

cat > "$work/cursor.script" <<'EOF2'
open halves halves.fits
launch
press halves 100 100        # begins the session; paints nothing
release halves 100 100
enter halves
move halves 100 100
render halves dark.png
move halves 300 100
render halves bright.png
cancel
expect-image halves halves.fits
EOF2
"$host" script "$work/cursor.script" 2>"$work/err.txt" || fail "script failed: $(cat "$work/err.txt")"

# Grey levels of a rendered PNG (8-bit RGB or RGBA, any filter) at a few
# places: the brightest and darkest pixel of row 100 near the circle's left
# edge (x = centre - 75), and a pixel inside the circle.
"$python" - "$work/dark.png" "$work/bright.png" <<'PY'
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    pos, chunks, width, height, ctype = 8, [], 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, _, ctype = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(chunks))
    bpp = 4 if ctype == 6 else 3
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return lambda x, y: rows[y][x * bpp]

dark, bright = pixels(sys.argv[1]), pixels(sys.argv[2])
edge_dark = [dark(x, 100) for x in range(22, 29)]
edge_bright = [bright(x, 100) for x in range(222, 229)]
checks = [
    ("circle over black is light", max(edge_dark) >= 90),
    ("black inside the circle", dark(60, 100) == 0),
    ("circle over white is dark", min(edge_bright) <= 170),
    ("white inside the circle", bright(260, 100) == 255),
    ("no circle where the cursor left", dark(225, 100) == 255 and bright(25, 100) == 0),
]
failed = [name for name, ok in checks if not ok]
if failed:
    sys.exit("cursor pictures: " + ", ".join(failed) + f" (dark edge {edge_dark}, bright edge {edge_bright})")
PY
echo "cursor pictures: ok"
