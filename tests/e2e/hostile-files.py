#!/usr/bin/env python3
"""Hostile files for the memory tests: a tiny RLE8 BMP declaring 8192 x 8192 pixels, and a board
model whose material block names one texture 1,000 times.
Usage: make-hostile.py bmp OUT | board IN.ms3d OUT.ms3d TEXTURE"""
import struct, sys

def rle_bmp(side=8192):
    palette = b"\x00\x00\x00\x00" * 256
    pixels = b"\x00\x01"  # end of bitmap at once: the whole picture is declared, none is stored
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(pixels), 2835, 2835, 256, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels

def many_materials(model, texture, count=1000):
    # Walks the blocks of a version 3/4 file up to its material block and puts `count`
    # materials naming `texture` in its place; the groups keep their material indices.
    pos = 14
    (vertices,) = struct.unpack_from("<H", model, pos); pos += 2 + 15 * vertices
    (triangles,) = struct.unpack_from("<H", model, pos); pos += 2 + 70 * triangles
    (groups,) = struct.unpack_from("<H", model, pos); pos += 2
    for _ in range(groups):
        (n,) = struct.unpack_from("<H", model, pos + 33)
        pos += 35 + 2 * n + 1
    name = texture.encode()
    material = (b"board".ljust(32, b"\0") + struct.pack("<16f", *([0.6] * 16)) +
                struct.pack("<ffB", 8.0, 1.0, 0) + name.ljust(128, b"\0") + b"\0" * 128)
    assert len(material) == 361
    return model[:pos] + struct.pack("<H", count) + material * count

if sys.argv[1] == "bmp":
    open(sys.argv[2], "wb").write(rle_bmp())
else:
    data = many_materials(open(sys.argv[2], "rb").read(), sys.argv[4])
    open(sys.argv[3], "wb").write(data)
