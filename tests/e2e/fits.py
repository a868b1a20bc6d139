#!/usr/bin/env python3
"""FITS files for the end-to-end tests, with the standard library only.

  fits.py make OUT BITPIX BZERO WIDTH HEIGHT PLANES VALUE...
      writes an image whose plane k holds VALUE k everywhere (physical values;
      one VALUE per plane, the last one repeated); PLANES 0 writes a 2-D image,
      a negative PLANES -n writes n planes with a fourth axis of length 1.
  fits.py expect FILE X Y PLANE VALUE [X Y PLANE VALUE]...
      exits 1 unless the sample at (X, Y) of PLANE (from 0) equals VALUE in the
      file's own sample type (32-bit float: VALUE rounded to the nearest float),
      for every group of four.
"""
import struct
import sys

BLOCK = 2880
FORMATS = {8: "B", 16: "h", 32: "i", -32: "f", -64: "d"}


def card(keyword, value):
    if isinstance(value, bool):
        text = "T" if value else "F"
    else:
        text = str(value)
    return f"{keyword:<8}= {text:>20}".ljust(80)


def padded(data, fill):
    return data + fill * (-len(data) % BLOCK)


def make(path, bitpix, bzero, width, height, planes, values):
    axes = [width, height]
    if planes > 0:
        axes.append(planes)
    elif planes < 0:
        axes += [-planes, 1]
    cards = [card("SIMPLE", True), card("BITPIX", bitpix), card("NAXIS", len(axes))]
    cards += [card(f"NAXIS{i + 1}", n) for i, n in enumerate(axes)]
    if bzero != 0:
        cards += [card("BZERO", bzero), card("BSCALE", 1)]
    cards.append("END".ljust(80))
    header = padded("".join(cards).encode("ascii"), b" ")
    count = max(1, abs(planes))
    data = bytearray()
    for k in range(count):
        value = values[min(k, len(values) - 1)]
        stored = value if bitpix < 0 else int(value) - int(bzero)
        data += struct.pack(">" + FORMATS[bitpix], stored) * (width * height)
    with open(path, "wb") as f:
        f.write(header + padded(bytes(data), b"\0"))


def read_header(data):
    keys, offset = {}, 0
    while True:
        block = data[offset:offset + BLOCK].decode("ascii")
        offset += BLOCK
        for i in range(0, BLOCK, 80):
            line = block[i:i + 80]
            keyword = line[:8].strip()
            if keyword == "END":
                return keys, offset
            if line[8:10] == "= ":
                keys[keyword] = line[10:].split("/")[0].strip()


def expect(path, checks):
    with open(path, "rb") as f:
        data = f.read()
    keys, offset = read_header(data)
    for i in range(0, len(checks), 4):
        x, y, plane, value = checks[i:i + 4]
        expect_sample(path, data, keys, offset, int(x), int(y), int(plane), value)


def expect_sample(path, data, keys, offset, x, y, plane, value):
    bitpix = int(keys["BITPIX"])
    width, height = int(keys["NAXIS1"]), int(keys["NAXIS2"])
    bzero = float(keys.get("BZERO", "0"))
    fmt = ">" + FORMATS[bitpix]
    size = struct.calcsize(fmt)
    index = (plane * height + y) * width + x
    (stored,) = struct.unpack_from(fmt, data, offset + index * size)
    if bitpix < 0:
        actual = stored
        wanted = float(value)
        if bitpix == -32:
            wanted = struct.unpack(">f", struct.pack(">f", wanted))[0]
    else:
        actual = int(stored + bzero)
        wanted = int(value)
    if actual != wanted:
        print(f"{path}: sample ({x}, {y}) of plane {plane} is {actual!r}, expected {wanted!r}")
        sys.exit(1)


def main(args):
    if args[0] == "make":
        path, bitpix, bzero, width, height, planes = args[1], int(args[2]), float(args[3]), int(args[4]), int(args[5]), int(args[6])
        make(path, bitpix, bzero if bzero != int(bzero) else int(bzero), width, height, planes, [float(v) for v in args[7:]])
    elif args[0] == "expect":
        if len(args) < 6 or (len(args) - 2) % 4 != 0:
            sys.exit(__doc__)
        expect(args[1], args[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
