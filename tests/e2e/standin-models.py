#!/usr/bin/env python3
"""Writes plain coloured boxes as the eighteen scene models (MilkShape 3D, version 4) into the
folder given, for runs of the viewer before the real models are built."""
import os
import struct
import sys

# name: (half sizes x, y, z), y offset of the box's bottom, RGB
MODELS = {
    "Tournament_TournamentBoard": ((56, 2, 56), -4, (0.55, 0.35, 0.2)),
    "Tournament_Table": ((110, 4, 110), -14, (0.3, 0.5, 0.3)),
    "Tournament_Clock": ((20, 8, 8), 0, (0.5, 0.5, 0.6)),
    "Tournament_Clock_Plunger": ((2, 2, 2), 0, (0.8, 0.8, 0.2)),
    "Tournament_Clock_Secondhand": ((0.5, 4, 0.5), 0, (0.9, 0.1, 0.1)),
    "Tournament_Clock_Minutehand": ((0.5, 5, 0.5), 0, (0.1, 0.1, 0.1)),
}
for colour, rgb in (("w", (0.95, 0.92, 0.85)), ("b", (0.12, 0.1, 0.1))):
    for piece, tall in (("Pawn", 6), ("Knight", 8), ("Rook", 8), ("Bishop", 9), ("Queen", 11),
                        ("King", 12)):
        MODELS["Tournament_%s_%s" % (colour, piece)] = ((4, tall / 2, 4), 0, rgb)

FACES = [  # normal, four corners as signs of (x, y, z), counter-clockwise seen from outside
    ((1, 0, 0), [(1, -1, 1), (1, -1, -1), (1, 1, -1), (1, 1, 1)]),
    ((-1, 0, 0), [(-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1)]),
    ((0, 1, 0), [(-1, 1, 1), (1, 1, 1), (1, 1, -1), (-1, 1, -1)]),
    ((0, -1, 0), [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)]),
    ((0, 0, 1), [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]),
    ((0, 0, -1), [(1, -1, -1), (-1, -1, -1), (-1, 1, -1), (1, 1, -1)]),
]


def box(half, bottom, rgb):
    vertices, triangles = [], []
    for normal, corners in FACES:
        base = len(vertices)
        for sx, sy, sz in corners:
            vertices.append((sx * half[0], bottom + half[1] + sy * half[1], sz * half[2]))
        for a, b, c in ((0, 1, 2), (0, 2, 3)):
            triangles.append(((base + a, base + b, base + c), normal))
    out = bytearray(b"MS3D000000" + struct.pack("<i", 4))
    out += struct.pack("<H", len(vertices))
    for v in vertices:
        out += struct.pack("<B3fbB", 0, *v, -1, 1)
    out += struct.pack("<H", len(triangles))
    for indices, normal in triangles:
        out += struct.pack("<H3H", 0, *indices)
        out += struct.pack("<9f", *(normal * 3))
        out += struct.pack("<3f3fBB", 0, 0, 0, 0, 0, 0, 1, 0)
    out += struct.pack("<H", 1)
    out += struct.pack("<B32sH", 0, b"box", len(triangles))
    out += struct.pack("<%dH" % len(triangles), *range(len(triangles)))
    out += struct.pack("<b", 0)
    out += struct.pack("<H", 1)
    ambient = (rgb[0] * 0.6, rgb[1] * 0.6, rgb[2] * 0.6, 1.0)
    out += struct.pack("<32s4f4f4f4fffB128s128s", b"colour", *ambient, *rgb, 1.0, 0, 0, 0, 1,
                       0, 0, 0, 1, 0.0, 1.0, 0, b"", b"")
    return bytes(out)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (half, bottom, rgb) in MODELS.items():
        with open(os.path.join(folder, name + ".ms3d"), "wb") as f:
            f.write(box(half, bottom, rgb))


main()
