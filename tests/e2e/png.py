#!/usr/bin/env python3
"""PNG pictures for the end-to-end tests, with the standard library only
(8-bit grey, RGB and RGBA, not interlaced).

  png.py size FILE
      prints WIDTHxHEIGHT.
  png.py pixel FILE X Y
      prints the colour of the pixel as RRGGBB.
  png.py block FILE RRGGBB
      prints X0 Y0 WIDTH HEIGHT, the bounding box of the largest 4-connected
      area of pixels of exactly that colour (nothing when there is none).
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 6: 4}


def read(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(path + " is not a PNG file")
    position, idat = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in CHANNELS or interlace:
                sys.exit(path + ": only 8-bit grey, RGB and RGBA pictures, not interlaced")
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    channels = CHANNELS[colour]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[i] = (line[i] + predictor) & 255
        rows.append(line)
        previous = line

    def pixel(x, y):
        v = rows[y][x * channels:x * channels + channels]
        return "%02x%02x%02x" % ((v[0], v[0], v[0]) if channels == 1 else (v[0], v[1], v[2]))
    return width, height, pixel


def block(width, height, pixel, colour):
    seen, best = set(), None
    for y0 in range(height):
        for x0 in range(width):
            if (x0, y0) in seen or pixel(x0, y0) != colour:
                continue
            stack, area, box = [(x0, y0)], 0, [x0, y0, x0, y0]
            seen.add((x0, y0))
            while stack:
                x, y = stack.pop()
                area += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < width and 0 <= ny < height and (nx, ny) not in seen and pixel(nx, ny) == colour:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
            if best is None or area > best[0]:
                best = (area, box)
    if best:
        x0, y0, x1, y1 = best[1]
        print(x0, y0, x1 - x0 + 1, y1 - y0 + 1)


def main():
    command, path = sys.argv[1], sys.argv[2]
    width, height, pixel = read(path)
    if command == "size":
        print("%dx%d" % (width, height))
    elif command == "pixel":
        print(pixel(int(sys.argv[3]), int(sys.argv[4])))
    elif command == "block":
        block(width, height, pixel, sys.argv[3].lower())
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
