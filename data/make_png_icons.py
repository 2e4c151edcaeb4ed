#!/usr/bin/env python3
"""Writes the program icon as PNG files for the hicolor icon theme.

The drawing is the one of src/resources/make_icons.py (MAINICON.ico), rendered at each size
with strokes and outline scaled to it. Run it from this folder after changing the drawing;
the PNG files are committed beside it.
"""
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # leave nothing behind in src/resources

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'resources'))
from make_icons import MAIN, PALETTE, render  # noqa: E402

# size: (stroke half-width, outline) in pixels; 32 matches the ICO.
SIZES = {16: (0.9, 1.0), 32: (1.6, 2.0), 48: (2.4, 3.0)}


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def write_png(path, rows):
    size = len(rows)
    raw = b''
    for row in rows:
        raw += b'\0'  # filter: none
        for c in row:
            raw += bytes(PALETTE[c]) + b'\xff' if c is not None else b'\0\0\0\0'
    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    for size, (half, outline) in SIZES.items():
        write_png(f'icons/vadoduvo-{size}.png', render(size, MAIN, half, outline))
