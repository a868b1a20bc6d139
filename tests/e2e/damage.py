#!/usr/bin/env python3
"""Damage done to FITS files for the end-to-end tests, with the standard library only.

  damage.py card FILE HDU KEYWORD TEXT
      writes TEXT (as it stands in a card: strings in quotes) as the value of
      KEYWORD in header HDU (from 0), in its card or in a card added before END.
  damage.py tile FILE HDU TILE LENGTH_CHANGE
      changes the byte count of tile TILE (from 0) of the compressed image in
      HDU by LENGTH_CHANGE (negative: a tile cut short).
  damage.py stream FILE HDU TILE OFFSET HEX
      writes the bytes HEX at OFFSET in the code of tile TILE of the
      compressed image in HDU.
  damage.py planes FILE PLANES
      writes a Rice-compressed 1 x 1 image of 16-bit samples with PLANES
      planes, one tile per plane, whose table holds the first tiles only
      (8 kB in all): a file that declares far more than it holds.
"""
import struct
import sys

BLOCK = 2880


def headers(data):
    """(header start, data start, cards) of each HDU, following the data sizes."""
    hdus, offset = [], 0
    while offset + BLOCK <= len(data):
        start, cards = offset, []
        while True:
            block = data[offset:offset + BLOCK].decode("ascii")
            offset += BLOCK
            lines = [block[i:i + 80] for i in range(0, BLOCK, 80)]
            cards += lines
            if any(line[:8].rstrip() == "END" for line in lines):
                break
        keys = values(cards)
        size = abs(int(keys.get("BITPIX", "8"))) // 8 * int(keys.get("GCOUNT", "1"))
        count = int(keys.get("NAXIS", "0"))
        product = 1 if count else 0
        for i in range(count):
            product *= int(keys[f"NAXIS{i + 1}"])
        size *= product + int(keys.get("PCOUNT", "0"))
        hdus.append((start, offset, cards))
        offset += -(-size // BLOCK) * BLOCK
    return hdus


def values(cards):
    keys = {}
    for line in cards:
        if line[8:10] == "= ":
            keys.setdefault(line[:8].strip(), line[10:].split("/")[0].strip())
    return keys


def card(keyword, text):
    return f"{keyword:<8}= {text:>20}".ljust(80)[:80]


def set_card(data, hdu, keyword, text):
    start, _, cards = headers(data)[hdu]
    index = next((i for i, c in enumerate(cards) if c[:8].strip() == keyword and c[8:10] == "= "), None)
    if index is None:
        index = next(i for i, c in enumerate(cards) if c[:8].rstrip() == "END")
        if cards[index + 1:] and not cards[-1].strip():
            cards = cards[:index] + [card(keyword, text)] + cards[index:-1]
        else:
            raise SystemExit("no room for another card")
    else:
        cards[index] = card(keyword, text)
    encoded = "".join(cards).encode("ascii")
    return data[:start] + encoded + data[start + len(encoded):]


def descriptor_place(data, hdu, tile):
    """Where tile's descriptor lies, its format (P or Q) and the heap's start."""
    _, begin, cards = headers(data)[hdu]
    keys = values(cards)
    column = next(i for i in range(1, int(keys["TFIELDS"]) + 1)
                  if keys[f"TTYPE{i}"].strip("' ") == "COMPRESSED_DATA")
    row_length = int(keys["NAXIS1"])
    before = 0
    for i in range(1, column):
        before += field_size(keys[f"TFORM{i}"].strip("' "))
    form = keys[f"TFORM{column}"].strip("' ")
    wide = "Q" in form
    heap = begin + int(keys.get("THEAP", str(row_length * int(keys["NAXIS2"]))))
    return begin + tile * row_length + before, wide, heap


def field_size(form):
    digits = "".join(c for c in form if c.isdigit())
    repeat = int(digits) if digits and form[0].isdigit() else 1
    kind = form.lstrip("0123456789")[0]
    sizes = {"L": 1, "X": 1, "B": 1, "I": 2, "J": 4, "K": 8, "A": 1, "E": 4, "D": 8, "C": 8, "M": 16, "P": 8, "Q": 16}
    return repeat * sizes[kind]


def change_tile_length(data, hdu, tile, change):
    place, wide, _ = descriptor_place(data, hdu, tile)
    fmt = ">qq" if wide else ">ii"
    length, offset = struct.unpack_from(fmt, data, place)
    data = bytearray(data)
    struct.pack_into(fmt, data, place, length + change, offset)
    return bytes(data)


def patch_stream(data, hdu, tile, offset, patch):
    place, wide, heap = descriptor_place(data, hdu, tile)
    _, start = struct.unpack_from(">qq" if wide else ">ii", data, place)
    at = heap + start + offset
    return data[:at] + patch + data[at + len(patch):]


def planes(path, count):
    primary = "".join(card(k, v) for k, v in [("SIMPLE", "T"), ("BITPIX", 8), ("NAXIS", 0), ("EXTEND", "T")])
    # A tile of one sample: the sample itself, then the code of its one block.
    tile = struct.pack(">h", 7) + bytes(1)
    cards = [("XTENSION", "'BINTABLE'"), ("BITPIX", 8), ("NAXIS", 2), ("NAXIS1", 8), ("NAXIS2", count),
             ("PCOUNT", len(tile)), ("GCOUNT", 1), ("TFIELDS", 1), ("TTYPE1", "'COMPRESSED_DATA'"),
             ("TFORM1", f"'1PB({len(tile)})'"), ("ZIMAGE", "T"), ("ZBITPIX", 16), ("ZNAXIS", 3), ("ZNAXIS1", 1),
             ("ZNAXIS2", 1), ("ZNAXIS3", count), ("ZTILE1", 1), ("ZTILE2", 1), ("ZTILE3", 1),
             ("ZCMPTYPE", "'RICE_1'"), ("ZNAME1", "'BLOCKSIZE'"), ("ZVAL1", 32), ("ZNAME2", "'BYTEPIX'"),
             ("ZVAL2", 2), ("BZERO", 32768), ("BSCALE", 1)]
    table = "".join(card(k, v) for k, v in cards)
    header = lambda text: (text + "END".ljust(80)).encode("ascii").ljust(-(-(len(text) + 80) // BLOCK) * BLOCK)
    rows = b"".join(struct.pack(">ii", len(tile), 0) for _ in range(BLOCK // 8))
    with open(path, "wb") as f:
        f.write(header(primary) + header(table) + rows + tile)


def main(args):
    if args[0] == "planes":
        planes(args[1], int(args[2]))
        return
    path = args[1]
    with open(path, "rb") as f:
        data = f.read()
    if args[0] == "card":
        data = set_card(data, int(args[2]), args[3], args[4])
    elif args[0] == "tile":
        data = change_tile_length(data, int(args[2]), int(args[3]), int(args[4]))
    elif args[0] == "stream":
        data = patch_stream(data, int(args[2]), int(args[3]), int(args[4]), bytes.fromhex(args[5]))
    else:
        sys.exit(__doc__)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
