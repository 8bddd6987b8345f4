#!/usr/bin/env python3
"""Draws the program's icon, a small white clock face on a dark blue disc, and writes it as
a Windows .ico with 16, 32 and 48 pixel images (32-bit colour with alpha).

  make_icon.py app/clock.ico           write it
  make_icon.py --check app/clock.ico   exit 1 unless the file is exactly what this draws
"""
import math
import struct
import sys


def pixel(size, x, y):
    """RGBA of one pixel: anti-aliased by 4x4 supersampling."""
    acc = [0.0, 0.0, 0.0, 0.0]
    centre = size / 2.0
    radius = size / 2.0 - 0.5
    for sy in range(4):
        for sx in range(4):
            px = x + (sx + 0.5) / 4.0 - centre
            py = y + (sy + 0.5) / 4.0 - centre
            d = math.hypot(px, py)
            if d > radius:
                continue
            colour = (30, 60, 120)  # the disc
            if d > radius - max(1.0, size / 16.0):
                colour = (235, 235, 235)  # the rim
            # hands at three o'clock: hour hand to the right, minute hand up
            for angle, length, width in ((90.0, 0.5, size / 14.0), (0.0, 0.75, size / 20.0)):
                a = math.radians(angle)
                hx, hy = math.sin(a), -math.cos(a)
                t = px * hx + py * hy
                if 0 <= t <= radius * length and abs(px * hy - py * hx) <= max(0.6, width):
                    colour = (255, 255, 255)
            if d <= max(1.0, size / 16.0):
                colour = (255, 255, 255)
            acc[0] += colour[0]
            acc[1] += colour[1]
            acc[2] += colour[2]
            acc[3] += 255
    return tuple(int(round(v / 16.0)) for v in acc)


def image(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up rows
        row = b""
        for x in range(size):
            r, g, b, a = pixel(size, x, y)
            row += bytes((b, g, r, a))
        rows.append(row)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = ((size + 31) // 32) * 4
    return header + b"".join(rows) + bytes(mask_row * size)


def icon():
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main(argv):
    check = argv[:1] == ["--check"]
    if check:
        argv = argv[1:]
    if len(argv) != 1:
        sys.exit(__doc__)
    data = icon()
    if check:
        with open(argv[0], "rb") as f:
            if f.read() != data:
                print(argv[0] + " is not what tools/make_icon.py draws")
                return 1
        print(argv[0] + " matches tools/make_icon.py")
        return 0
    with open(argv[0], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
