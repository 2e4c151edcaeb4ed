#!/usr/bin/env python3
"""Draws the program's icons and writes them as 16-colour ICO files.

Each picture is a monogram of thick aqua strokes with a two-pixel black outline on a
transparent ground. Run it from this folder after changing a drawing; the ICO files are
committed beside it.
"""
import math
import struct

AQUA, BLACK = 14, 0  # indices in the standard 16-colour palette
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def seg_dist(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def render(size, strokes, half, outline):
    """strokes: polylines in a 32-unit square. Returns rows of palette indices or None."""
    scale = size / 32.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = (x + 0.5) / scale, (y + 0.5) / scale
            d = min(seg_dist(px, py, line[i], line[i + 1])
                    for line in strokes for i in range(len(line) - 1))
            d *= scale
            row.append(AQUA if d <= half else BLACK if d <= half + outline else None)
        rows.append(row)
    return rows


def image_bytes(rows):
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 0, 0)
    palette = b''.join(struct.pack('BBBB', b, g, r, 0) for r, g, b in PALETTE)
    xor_stride = (size * 4 + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor, mask = b'', b''
    for row in reversed(rows):  # bottom-up
        nibbles = [c if c is not None else 0 for c in row]
        line = bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        xor += line.ljust(xor_stride, b'\0')
        bits = 0
        for x, c in enumerate(row):
            if c is None:
                bits |= 1 << (size - 1 - x)
        mask += bits.to_bytes((size + 7) // 8, 'big').ljust(and_stride, b'\0')
    return header + palette + xor + mask


def write_ico(path, images):
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for rows in images:
        blob = image_bytes(rows)
        size = len(rows)
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    with open(path, 'wb') as f:
        f.write(out + b''.join(blobs))


# "VD": a V and a rounded D.
MAIN = [
    [(4, 5), (9.5, 27), (15, 5)],
    [(19, 5), (19, 27), (23, 27), (27.5, 22), (27.5, 10), (23, 5), (19, 5)],
]
# "K" with a bar under it, filling its square.
ABOUT = [
    [(8, 3), (8, 25)],
    [(24, 3), (10, 15), (24, 25)],
    [(4, 29), (28, 29)],
]

if __name__ == '__main__':
    write_ico('MAINICON.ico', [render(32, MAIN, 1.6, 2.0)])
    write_ico('AboutIcon.ico', [render(16, ABOUT, 1.0, 1.0), render(32, ABOUT, 1.6, 2.0)])
