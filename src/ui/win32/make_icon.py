#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the Windows icon acq3091.ico from the program's PNG icons.

    python3 src/ui/win32/make_icon.py src/ui/icons src/ui/win32/acq3091.ico

The 16, 32 and 48 pixel images go in as 32-bit bitmaps (every Windows draws
those), the 256 pixel one as PNG, as Windows keeps its large icons. The same
PNG files always give the same bytes. Standard library only.
"""
import struct
import sys
import zlib
from pathlib import Path

BITMAP_SIZES = (16, 32, 48)
PNG_SIZES = (256,)


def read_rgba(png: bytes):
    """The width, height and rows of RGBA bytes of an 8-bit RGBA PNG."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        data = png[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data)
        elif kind == b"IDAT":
            idat += data
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError("only 8-bit RGBA, non-interlaced PNG files")
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bitmap_entry(png: bytes) -> bytes:
    """A 32-bit BGRA bitmap, bottom row first, with its AND mask."""
    width, height, rows = read_rgba(png)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(
        bytes(b for x in range(width) for b in (row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3]))
        for row in reversed(rows))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(width):
            if row[4 * x + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def main(icons: Path, out: Path) -> None:
    images = [(size, bitmap_entry((icons / f"acq3091-{size}.png").read_bytes())) for size in BITMAP_SIZES]
    images += [(size, (icons / f"acq3091-{size}.png").read_bytes()) for size in PNG_SIZES]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        side = size if size < 256 else 0
        data += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out.write_bytes(data + b"".join(image for _, image in images))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_icon.py ICONS_FOLDER OUT.ico")
    main(Path(sys.argv[1]), Path(sys.argv[2]))
