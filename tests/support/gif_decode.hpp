// Test-only GIF reading: a whole file (one image or an animation) decoded
// through giflib, the file cut into its blocks, and an independent reader of
// the LZW code stream that reports every code with its width.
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

// One image of an animation, with its graphic control extension.
struct DecodedFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    bool local_colour_table = false;
    int delay = -1;  // hundredths of a second; this and the next three -1 without the extension
    int disposal = -1;
    int transparent_index = -1;  // also -1 when the extension marks no colour transparent
    int user_input = -1;
    std::vector<std::uint8_t> pixels;  // row-major in display order
};

struct DecodedAnimation {
    int width = 0, height = 0;  // of the logical screen
    int background = 0;
    std::vector<std::array<std::uint8_t, 3>> colours;  // the global colour table
    int loop_count = -1;  // from a NETSCAPE2.0 extension before the first image; -1 without
    int comments = 0;     // comment extensions anywhere in the file
    std::vector<DecodedFrame> frames;
};

// Decodes every image of a GIF, as DecodeGif does one.
DecodedAnimation DecodeGifFrames(const std::vector<unsigned char>& bytes);

// The blocks that follow the header, the screen descriptor and the global
// colour table, each as its bytes: an extension (introducer, label,
// sub-blocks, terminator), an image (descriptor, local colour table, minimum
// code size, sub-blocks, terminator) or the trailer, which ends the list.
// Throws std::runtime_error where no block begins or one is cut short.
std::vector<std::vector<std::uint8_t>> GifBlocks(const std::vector<unsigned char>& file);

// The size of the header, the screen descriptor and the global colour table.
std::size_t GifScreenSize(const std::vector<unsigned char>& file);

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
