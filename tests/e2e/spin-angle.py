#!/usr/bin/env python3
"""Prints the degrees (0 to 360) by which the view's spin angle grew from screenshot A to
screenshot B, both taken straight from above (tilt 90), where the spin turns the picture about
its centre. Usage: spin-angle.py A.png B.png"""
import math
import subprocess
import sys

W, H = 256, 192  # the screenshots are brought down to this size, in grey
RADIUS = 90  # only the disc that stays inside the picture at every angle is compared


def grey(path):
    raw = subprocess.run(
        ["convert", path, "-resize", "%dx%d!" % (W, H), "-colorspace", "gray", "-depth", "8",
         "gray:-"], check=True, capture_output=True).stdout
    if len(raw) != W * H:
        sys.exit("spin-angle.py: %s did not convert" % path)
    return raw


def disc():
    cx, cy = (W - 1) / 2, (H - 1) / 2
    points = []
    for y in range(0, H, 2):
        for x in range(0, W, 2):
            dx, dy = x - cx, y - cy
            if dx * dx + dy * dy <= RADIUS * RADIUS:
                points.append((x, y, dx, dy))
    return points, cx, cy


def mismatch(a, b, points, cx, cy, degrees):
    """Mean absolute difference between B and A turned by `degrees` about the centre."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    total = 0
    for x, y, dx, dy in points:
        # The pixel of A that lands on (x, y) after the turn.
        ax = int(round(cx + c * dx + s * dy))
        ay = int(round(cy - s * dx + c * dy))
        total += abs(b[y * W + x] - a[ay * W + ax])
    return total / len(points)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    a, b = grey(sys.argv[1]), grey(sys.argv[2])
    points, cx, cy = disc()
    best = min(range(0, 360, 2), key=lambda d: mismatch(a, b, points, cx, cy, d))
    fine = [best + step / 4 for step in range(-8, 9)]
    angle = min(fine, key=lambda d: mismatch(a, b, points, cx, cy, d))
    # A growing spin angle turns the picture clockwise on the screen.
    print("%.2f" % (-angle % 360))


main()
