#!/usr/bin/env python3
"""FITS files for the end-to-end tests, with the standard library only.

  fits.py make OUT BITPIX BZERO WIDTH HEIGHT PLANES VALUE...
      writes an image whose plane k holds VALUE k everywhere (physical values;
      one VALUE per plane, the last one repeated); PLANES 0 writes a 2-D image,
      a negative PLANES -n writes n planes with a fourth axis of length 1.
  fits.py noise OUT BITPIX WIDTH HEIGHT PLANES START
      writes an image of deterministic noise over the sample type's whole
      range (unsigned integers with their usual BZERO, floats in [0, 1]), the
      same for the same START; PLANES as for make.
  fits.py claim OUT BITPIX AXIS...
      writes a header claiming an image of those axes, followed by one block of
      zeros only (a file that holds less than its header says).
  fits.py extension OUT BITPIX WIDTH HEIGHT VALUE
      writes an empty primary HDU followed by an image extension holding VALUE
      everywhere (BITPIX -32 or 8).
  fits.py table OUT
      writes an empty primary HDU followed by a binary table of one row.
  fits.py rice OUT BITPIX WIDTH HEIGHT PLANES VALUE [FILL] [KEYWORD=VALUE]...
      writes an image holding VALUE everywhere (BITPIX 8, 16 or 32, unsigned;
      PLANES as for make, 0 or n > 0), Rice-compressed in tiles of one row
      after an empty primary HDU; with FILL (a byte value, or - for none),
      every byte of every tile is FILL instead, each tile keeping its length
      and place: damaged compressed data. Each KEYWORD=VALUE writes VALUE (as
      it stands in a card, strings in quotes) in that keyword's card of the
      compressed HDU, or in a card added to it (+KEYWORD=VALUE: always in a
      card added, a keyword given twice): a damaged header.
  fits.py datasum FILE
      adds to the first HDU's header a DATASUM card: the ones' complement sum
      of its data unit's 32-bit big-endian words, as the FITS checksum
      convention has it (the header must have room for one more card).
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


UNSIGNED = {8: (0, 255), 16: (32768, 65535), 32: (2147483648, 4294967295)}


def noise_values(bitpix, count, start):
    """count samples from a 64-bit linear congruential generator, stored form."""
    state, values = start, []
    for _ in range(count):
        state = (state * 6364136223846793005 + 1442695040888963407) % 2**64
        unit = (state >> 11) / 2**53
        if bitpix < 0:
            values.append(unit)
        else:
            bzero, top = UNSIGNED[bitpix]
            values.append(min(top, int(unit * (top + 1))) - bzero)
    return values


def noise(path, bitpix, width, height, planes, start):
    axes = [width, height] + ([planes] if planes > 0 else [-planes, 1] if planes < 0 else [])
    bzero = UNSIGNED[bitpix][0] if bitpix > 0 else 0
    cards = [card("SIMPLE", True), card("BITPIX", bitpix), card("NAXIS", len(axes))]
    cards += [card(f"NAXIS{i + 1}", n) for i, n in enumerate(axes)]
    if bzero != 0:
        cards += [card("BZERO", bzero), card("BSCALE", 1)]
    count = width * height * max(1, abs(planes))
    data = struct.pack(f">{count}{FORMATS[bitpix]}", *noise_values(bitpix, count, start))
    with open(path, "wb") as f:
        f.write(header(cards) + padded(data, b"\0"))


def header(cards):
    return padded("".join(cards + ["END".ljust(80)]).encode("ascii"), b" ")


def empty_primary():
    return header([card("SIMPLE", True), card("BITPIX", 8), card("NAXIS", 0), card("EXTEND", True)])


def claim(path, bitpix, axes):
    cards = [card("SIMPLE", True), card("BITPIX", bitpix), card("NAXIS", len(axes))]
    cards += [card(f"NAXIS{i + 1}", n) for i, n in enumerate(axes)]
    with open(path, "wb") as f:
        f.write(header(cards) + b"\0" * BLOCK)


def extension(path, bitpix, width, height, value):
    cards = [card("XTENSION", "'IMAGE   '"), card("BITPIX", bitpix), card("NAXIS", 2), card("NAXIS1", width),
             card("NAXIS2", height), card("PCOUNT", 0), card("GCOUNT", 1)]
    stored = value if bitpix < 0 else int(value)
    data = struct.pack(">" + FORMATS[bitpix], stored) * (width * height)
    with open(path, "wb") as f:
        f.write(empty_primary() + header(cards) + padded(data, b"\0"))


def table(path):
    cards = [card("XTENSION", "'BINTABLE'"), card("BITPIX", 8), card("NAXIS", 2), card("NAXIS1", 4),
             card("NAXIS2", 1), card("PCOUNT", 0), card("GCOUNT", 1), card("TFIELDS", 1),
             card("TTYPE1", "'COUNT   '"), card("TFORM1", "'1J      '")]
    with open(path, "wb") as f:
        f.write(empty_primary() + header(cards) + padded(struct.pack(">i", 7), b"\0"))


# Rice coding as the tiled-image convention has it: per sample size, the bits
# of a block's code and the samples per block.
RICE_CODE_BITS = {1: 3, 2: 4, 4: 5}
RICE_BLOCK = 32


def rice_constant_tile(stored, bytepix, samples):
    """A tile of equal samples: the first one as it is, then for each block the
    code 0 (all differences zero), padded to whole bytes."""
    code_bits = RICE_CODE_BITS[bytepix] * -(-samples // RICE_BLOCK)
    first = (stored % 2 ** (8 * bytepix)).to_bytes(bytepix, "big")
    return first + bytes(-(-code_bits // 8))


def rice(path, bitpix, width, height, planes, value, fill, changes):
    bytepix = bitpix // 8
    bzero = UNSIGNED[bitpix][0]
    tile = rice_constant_tile(int(value) - bzero, bytepix, width)
    if fill is not None:
        tile = bytes([fill]) * len(tile)
    tiles = height * max(1, planes)
    rows = b"".join(struct.pack(">ii", len(tile), row * len(tile)) for row in range(tiles))
    axes = [width, height] + ([planes] if planes > 0 else [])
    cards = [card("XTENSION", "'BINTABLE'"), card("BITPIX", 8), card("NAXIS", 2), card("NAXIS1", 8),
             card("NAXIS2", tiles), card("PCOUNT", len(tile) * tiles), card("GCOUNT", 1),
             card("TFIELDS", 1), card("TTYPE1", "'COMPRESSED_DATA'"), card("TFORM1", f"'1PB({len(tile)})'"),
             card("ZIMAGE", True), card("ZBITPIX", bitpix), card("ZNAXIS", len(axes))]
    cards += [card(f"ZNAXIS{i + 1}", n) for i, n in enumerate(axes)]
    cards += [card(f"ZTILE{i + 1}", width if i == 0 else 1) for i in range(len(axes))]
    cards += [card("ZCMPTYPE", "'RICE_1'"), card("ZNAME1", "'BLOCKSIZE'"), card("ZVAL1", RICE_BLOCK),
              card("ZNAME2", "'BYTEPIX'"), card("ZVAL2", bytepix)]
    if bzero != 0:
        cards += [card("BZERO", bzero), card("BSCALE", 1)]
    for change in changes:
        keyword, text = change.split("=", 1)
        changed = [i for i, c in enumerate(cards) if c[:8].strip() == keyword]
        if changed and not keyword.startswith("+"):
            cards[changed[0]] = card(keyword, text)
        else:
            cards.append(card(keyword.lstrip("+"), text))
    with open(path, "wb") as f:
        f.write(empty_primary() + header(cards) + padded(rows + tile * tiles, b"\0"))


def ones_complement_sum(data):
    total = sum(struct.unpack(f">{len(data) // 4}I", data))
    while total >> 32:
        total = (total & 0xFFFFFFFF) + (total >> 32)
    return total


def datasum(path):
    with open(path, "rb") as f:
        data = f.read()
    keys, offset = read_header(data)
    bitpix, axes = int(keys["BITPIX"]), int(keys["NAXIS"])
    count = 1
    for i in range(axes):
        count *= int(keys[f"NAXIS{i + 1}"])
    end = offset + (count * abs(bitpix) // 8 + BLOCK - 1) // BLOCK * BLOCK
    at = data.index(b"END" + b" " * 77)
    if at + 160 > offset:
        sys.exit(f"{path}: no room for a DATASUM card")
    cards = (card("DATASUM", f"'{ones_complement_sum(data[offset:end])}'") + "END".ljust(80)).encode("ascii")
    with open(path, "wb") as f:
        f.write(data[:at] + cards + data[at + 160:])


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
    elif args[0] == "noise":
        noise(args[1], int(args[2]), int(args[3]), int(args[4]), int(args[5]), int(args[6]))
    elif args[0] == "claim":
        claim(args[1], int(args[2]), [int(a) for a in args[3:]])
    elif args[0] == "extension":
        extension(args[1], int(args[2]), int(args[3]), int(args[4]), float(args[5]))
    elif args[0] == "table":
        table(args[1])
    elif args[0] == "rice":
        fill = args[7] if len(args) > 7 else "-"
        rice(args[1], int(args[2]), int(args[3]), int(args[4]), int(args[5]), float(args[6]),
             None if fill == "-" else int(fill), args[8:])
    elif args[0] == "datasum":
        datasum(args[1])
    elif args[0] == "expect":
        if len(args) < 6 or (len(args) - 2) % 4 != 0:
            sys.exit(__doc__)
        expect(args[1], args[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
