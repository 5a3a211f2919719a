// Checks shared by the tests of animations and pictures: an animation set
// against the single GIFs of its frames, block by block and as giflib decodes
// it; RGBA pixels that another decoder produced set against a GIF's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/gif_decode.hpp"

namespace testsupport {

using Bytes = std::vector<unsigned char>;

// animation holds singles[0], singles[1], ... in turn as an endless
// animation, each shown for delay hundredths of a second: the singles'
// header, screen and colour table; the loop extension; the first single's
// comment, once; for each frame a graphic control extension (restore to
// background, index 0 transparent) and its single's image block, byte for
// byte; the trailer. Through giflib, frame k has the pixels of single k.
void ExpectFramesAreTheSingles(const Bytes& animation, const std::vector<Bytes>& singles,
                               int delay);

// rgba shows the pixels of gif: each its colour, fully opaque, except the
// transparent index, whose alpha is 0 (its colour may be anything).
testing::AssertionResult RgbaShows(const std::vector<std::uint8_t>& rgba, const DecodedGif& gif);

}  // namespace testsupport
