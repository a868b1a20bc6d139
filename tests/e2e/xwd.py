#!/usr/bin/env python3
"""Screen dumps of X (xwd -root: TrueColor, 24 or 32 bits per pixel) for the
end-to-end tests, with the standard library only.

  xwd.py pixel FILE X Y
      prints the colour of the pixel as RRGGBB.
  xwd.py run FILE Y RRGGBB
      prints X0 WIDTH, the longest run of pixels of exactly that colour in
      row Y that does not begin at the screen's left edge.
"""
import struct
import sys


def read(path):
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header_size, ncolors = h[0], h[19]
    width, height, byte_order, size, stride = h[4], h[5], h[7], h[11] // 8, h[12]
    if h[1] != 7 or size not in (3, 4):
        sys.exit(path + ": only XWD version 7 dumps of 24 or 32 bits per pixel")
    offset = header_size + 12 * ncolors

    def pixel(x, y):
        at = offset + y * stride + size * x
        value = int.from_bytes(data[at:at + size], "little" if byte_order == 0 else "big")
        return "%06x" % (value & 0xFFFFFF)
    return width, height, pixel


def run(width, pixel, y, colour):
    best, length = (0, 0), 0
    for x in range(width):
        length = length + 1 if pixel(x, y) == colour else 0
        if length > best[1] and x + 1 > length:
            best = (x + 1 - length, length)
    return best


if __name__ == "__main__":
    command, path = sys.argv[1], sys.argv[2]
    width, height, pixel = read(path)
    if command == "pixel":
        print(pixel(int(sys.argv[3]), int(sys.argv[4])))
    elif command == "run":
        print(*run(width, pixel, int(sys.argv[3]), sys.argv[4]))
    else:
        sys.exit(__doc__)
