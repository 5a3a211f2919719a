// Test-only reading of the other files the program writes: a whole PNG
// decoded through libpng, and a binary PGM read from the netpbm format alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PngText {
    std::string key;
    std::string text;
    int compression;  // libpng's PNG_TEXT_COMPRESSION_NONE for a tEXt chunk
};

struct DecodedPng {
    int width = 0, height = 0;
    int bit_depth = 0;
    int colour_type = -1;                              // PNG_COLOR_TYPE_*
    int interlace = -1;                                // PNG_INTERLACE_*
    int channels = 0;                                  // samples a pixel
    std::vector<std::array<std::uint8_t, 3>> palette;  // the PLTE entries
    std::vector<std::uint8_t> alpha;                   // the tRNS entries of a palette image
    std::vector<PngText> text;                         // every text chunk, in file order
    // The samples of each pixel in turn, row-major from the top row: the
    // palette index, the grey level, or red, green, blue (and alpha), as
    // stored (no transformation asked of libpng).
    std::vector<std::uint16_t> samples;
};

// Decodes a PNG; throws std::runtime_error with libpng's message when the
// file does not decode.
DecodedPng DecodePng(const std::vector<unsigned char>& bytes);

struct DecodedPgm {
    int width = 0, height = 0;
    int maxval = 0;
    std::vector<std::string> comments;   // each comment of the header, without the '#'
    std::vector<std::uint16_t> samples;  // row-major from the top row
};

// Reads a binary greyscale netpbm file (P5) holding one image; throws
// std::runtime_error when the header is malformed or the samples are cut
// short or followed by more bytes.
DecodedPgm DecodePgm(const std::vector<unsigned char>& bytes);

}  // namespace testsupport
