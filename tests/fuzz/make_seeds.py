#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_gif_writer and fuzz_pipeline.

Both targets read their parameters with FuzzedDataProvider, which takes
integers from the end of the input, most significant byte last in the file,
and the remaining bytes (the pixels) from the front. Each seed lists the
values it should decode to, in the order the target consumes them.
usage: make_seeds.py  (writes into corpus/ next to this script)
"""
import os

INT32_MAX = 2**31 - 1
INT32_MIN = -(2**31)


def field(low, high, value):
    """The bytes, in consumption order, that make ConsumeIntegralInRange give value."""
    span = high - low
    count = 0
    while count < 4 and (span >> (8 * count)) > 0:
        count += 1
    offset = value - low
    return [(offset >> (8 * (count - 1 - i))) & 0xFF for i in range(count)]


def seed(fields, front=b""):
    taken = [b for f in fields for b in field(*f)]
    return bytes(front) + bytes(reversed(taken))


def gif_writer(width, height, interlace, bits, background, transparent, index, pixels):
    return seed([(1, 320, width), (1, 320, height), (0, 255, interlace), (1, 8, bits),
                 (0, 255, background), (0, 255, transparent), (0, 255, index),
                 (INT32_MIN, 2**31 - 1, -78), (0, INT32_MAX, 12345),
                 (INT32_MIN, 2**31 - 1, 60), (INT32_MIN, 2**31 - 1, 10)], pixels)


def pipeline(seed_value, height, iterations, water, ice, rotation, colour, projection):
    return seed([(0, INT32_MAX, seed_value), (1, 64, height), (1, 200, iterations),
                 (0, 100, water), (0, 100, ice), (0, 360, rotation), (0, 1, colour),
                 (0, 8, projection)])


GIF_WRITER = {
    "one_pixel": gif_writer(1, 1, 0, 8, 0, 0, 0, b""),
    "interlaced_8x9": gif_writer(8, 9, 1, 8, 0, 1, 0, range(72)),
    "table_fills": gif_writer(320, 320, 1, 8, 3, 1, 7, range(256)),
    "two_colours": gif_writer(5, 3, 0, 1, 1, 1, 1, b"\x00\x01\x01\x00\x01"),
    "four_bits": gif_writer(17, 4, 1, 4, 2, 0, 0, b"abcab"),
    "wide_short": gif_writer(300, 2, 1, 7, 0, 1, 0, b"\x7f\x00\x55"),
    "tall_narrow": gif_writer(1, 300, 1, 3, 0, 0, 0, b"\x01\x02\x03\x04\x05\x06\x07"),
}

PIPELINE = {
    "square": pipeline(42, 24, 100, 60, 10, 0, 0, 0),
    "mercator": pipeline(7, 33, 150, 65, 8, 90, 0, 1),
    "spherical": pipeline(99, 30, 200, 55, 12, 45, 0, 2),
    "orthographic_np": pipeline(1, 17, 60, 70, 20, 0, 0, 3),
    "orthographic_sp": pipeline(2, 64, 200, 40, 5, 360, 1, 4),
    "stereographic_np": pipeline(INT32_MAX, 9, 30, 100, 100, 359, 0, 5),
    "stereographic_sp": pipeline(0, 1, 1, 0, 0, 1, 0, 6),
    "gnomic_np": pipeline(5, 2, 3, 50, 50, 180, 1, 7),
    "gnomic_sp": pipeline(6, 3, 7, 30, 90, 270, 0, 8),
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for folder, seeds in (("gif_writer", GIF_WRITER), ("pipeline", PIPELINE)):
        os.makedirs(os.path.join(here, "corpus", folder), exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(here, "corpus", folder, name), "wb") as out:
                out.write(data)
