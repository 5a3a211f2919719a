"""Decodes an image file with Pillow for the tests.

usage: pillow_decode.py FILE DIRECTORY

Prints what Pillow reads, one fact a line: "size W H", "mode M", "loop N",
"transparency I", "text KEY VALUE", "frames N", then for each frame
"frame K duration MS disposal D". Writes frame K as RGBA bytes to
DIRECTORY/K.rgba and, for a greyscale image of more than 8 bits, its
samples as big-endian 16-bit values to DIRECTORY/grey.
"""
import array
import os
import sys

from PIL import Image

WIDE_GREY_MODES = ("I", "I;16", "I;16B")


def main(path, directory):
    with Image.open(path) as image:
        print("size", *image.size)
        print("mode", image.mode)
        for key in ("loop", "transparency"):
            if key in image.info:
                print(key, image.info[key])
        for key, value in getattr(image, "text", {}).items():
            print("text", key, value)
        if image.mode in WIDE_GREY_MODES:
            samples = array.array("H", image.getdata())
            if sys.byteorder == "little":
                samples.byteswap()
            with open(os.path.join(directory, "grey"), "wb") as out:
                out.write(samples.tobytes())
        frames = getattr(image, "n_frames", 1)
        print("frames", frames)
        for k in range(frames):
            image.seek(k)
            print("frame", k, "duration", image.info.get("duration", -1),
                  "disposal", getattr(image, "disposal_method", -1))
            if image.mode not in WIDE_GREY_MODES:
                with open(os.path.join(directory, f"{k}.rgba"), "wb") as out:
                    out.write(image.convert("RGBA").tobytes())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
