"""The contrast of what a window shows in parts of it, from the window's pixels as xwd dumps them.

Usage: contrast.py DUMP.xwd GROUND MINIMUM NAME:LEFT,TOP,WIDTH,HEIGHT...
GROUND is X,Y=RRGGBB, a pixel of the window's ground once it is drawn; while it is another colour
the window is not drawn yet, and the exit status is 2.
A part's ground is the colour most of its pixels have, its text the colour that stands out most
against that; each part must reach MINIMUM (as contrast ratios are quoted, to two decimals). A
part reaching past the window's bottom is cut at it.
"""
import collections
import struct
import sys

dump, drawn, minimum, *parts = sys.argv[1:]
data = open(dump, "rb").read()
fields = struct.unpack(">25I", data[:100])
header, width, height = fields[0], fields[4], fields[5]
byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
masks, colours = fields[14:17], fields[19]
if bits_per_pixel != 32:
    sys.exit("FAIL: %d bits per pixel" % bits_per_pixel)
pixels = header + colours * 12
order = "<I" if byte_order == 0 else ">I"


def channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    return ((value & mask) >> shift) / (mask >> shift)


def luminance(rgb):
    linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in rgb]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def ratio(a, b):
    first, second = luminance(a), luminance(b)
    return (max(first, second) + 0.05) / (min(first, second) + 0.05)


def pixel(x, y):
    value = struct.unpack_from(order, data, pixels + y * bytes_per_line + x * 4)[0]
    return tuple(channel(value, mask) for mask in masks)


place, colour = drawn.split("=")
x, y = (int(n) for n in place.split(","))
expected = tuple(int(colour[i:i + 2], 16) / 255 for i in (0, 2, 4))
if x >= width or y >= height or pixel(x, y) != expected:
    sys.exit(2)

failures = []
for part in parts:
    name, box = part.split(":")
    left, top, part_width, part_height = (int(n) for n in box.split(","))
    counts = collections.Counter()
    for y in range(top, min(top + part_height, height)):
        for x in range(left, min(left + part_width, width)):
            counts[pixel(x, y)] += 1
    if not counts:
        failures.append("%s lies outside the window" % name)
        continue
    ground = counts.most_common(1)[0][0]
    best = max(ratio(ground, colour) for colour in counts)
    print("%s: %.2f:1" % (name, best))
    if round(best * 100) < round(float(minimum) * 100):
        failures.append("%s reads at %.2f:1, below %s:1" % (name, best, minimum))
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
