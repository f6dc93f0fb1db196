#!/usr/bin/env python3
"""Writes reelout.ico from the desktop program's icon PNGs: 32 and 16 pixels, each in 256
and in 16 colours, as the program's icon group holds them.

    make_icon.py ICON_FOLDER OUTPUT.ico

The PNGs are 8-bit RGBA, as draw_icon.py writes them. Pixels with less than half opacity
are clear (the icon's mask); the rest are blended onto white and take the nearest colour of
the palette.
"""
import struct
import sys
import zlib
from pathlib import Path

# The 16 colours every display adapter has had since VGA, in their usual order.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def read_png(path):
    data = path.read_bytes()
    pos, idat, size = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                sys.exit(f"{path}: only 8-bit RGBA PNGs are read")
            size = (width, height)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height = size
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, rows


def opaque_colour(rgba):
    r, g, b, a = rgba
    return tuple((c * a + 255 * (255 - a)) // 255 for c in (r, g, b))


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((p - c) ** 2 for p, c in zip(palette[i], colour)))


def palette_256(rows):
    colours = sorted({opaque_colour(p) for row in rows for p in row if p[3] >= 128})
    if len(colours) <= 256:
        return colours + [(0, 0, 0)] * (256 - len(colours))
    # More colours than fit: a 6x6x6 cube and a ramp of greys.
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    return cube + [(i * 255 // 39,) * 3 for i in range(40)]


def icon_image(width, rows, bits):
    palette = VGA16 if bits == 4 else palette_256(rows)
    indexes = [[nearest(palette, opaque_colour(p)) if p[3] >= 128 else 0 for p in row]
               for row in rows]
    header = struct.pack("<IiiHHIIiiII", 40, width, width * 2, 1, bits, 0, 0, 0, 0,
                         len(palette), 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    xor, mask = b"", b""
    xor_stride = (width * bits + 31) // 32 * 4
    mask_stride = (width + 31) // 32 * 4
    for y in reversed(range(width)):
        if bits == 8:
            line = bytes(indexes[y])
        else:
            line = bytes((indexes[y][x] << 4) | indexes[y][x + 1] for x in range(0, width, 2))
        xor += line.ljust(xor_stride, b"\0")
        bitsline = 0
        for x in range(width):
            bitsline = (bitsline << 1) | (rows[y][x][3] < 128)
        mask += bitsline.to_bytes(width // 8, "big").ljust(mask_stride, b"\0")
    return header + colours + xor + mask


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, output = Path(sys.argv[1]), Path(sys.argv[2])
    images = []
    for size in (32, 16):
        width, rows = read_png(folder / f"reelout-{size}.png")
        for bits in (8, 4):
            images.append((width, bits, icon_image(width, rows, bits)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, bits, data in images:
        count = 0 if bits == 8 else 16
        directory += struct.pack("<BBBBHHII", width, width, count, 0, 1, bits, len(data), offset)
        offset += len(data)
    output.write_bytes(directory + b"".join(data for _, _, data in images))


if __name__ == "__main__":
    main()
