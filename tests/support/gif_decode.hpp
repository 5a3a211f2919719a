// Test-only GIF reading: a whole file decoded through giflib, and an
// independent reader of the LZW code stream that reports every code with
// its width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct DecodedGif {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int transparent_index = -1;  // -1 when there is no graphic control extension
    int background = 0;
    int colour_table_size = 0;                         // entries of the global colour table
    std::vector<std::array<std::uint8_t, 3>> colours;  // red, green, blue per entry
    std::vector<std::string> comment_blocks;           // each sub-block of the comment extension
    std::vector<std::uint8_t> pixels;                  // row-major in display order
};

// Decodes a one-image GIF; throws std::runtime_error with giflib's message
// when the file does not decode.
DecodedGif DecodeGif(const std::vector<unsigned char>& bytes);
DecodedGif DecodeGifFile(const std::string& path);

// The sub-blocks from offset (a count byte) up to the zero-length
// terminator; end receives the offset just past the terminator.
std::vector<std::vector<std::uint8_t>> ReadSubBlocks(const std::vector<unsigned char>& bytes,
                                                     std::size_t offset,
                                                     std::size_t* end = nullptr);
// The same sub-blocks joined into one byte string.
std::vector<std::uint8_t> JoinSubBlocks(const std::vector<unsigned char>& bytes, std::size_t offset,
                                        std::size_t* end = nullptr);

struct LzwCode {
    int code;
    int width;           // bits it was read with
    std::size_t offset;  // pixels decoded before it
};

struct LzwStream {
    std::vector<LzwCode> codes;        // every code up to and including the end code
    std::vector<std::uint8_t> pixels;  // decoded pixels, in stored order
};

// Reads an LZW code stream the way a GIF decoder does (widths from
// min_code_size + 1 to 12, growing as the decoder's table fills); throws
// std::runtime_error on an invalid code or a missing end code.
LzwStream ReadLzwStream(const std::vector<std::uint8_t>& data, int min_code_size);

}  // namespace testsupport
