// Image files read by other programs' decoders: Pillow (through the Python
// that Debian's python3-pil serves) and ImageMagick. Each frame comes back as
// the RGBA bytes the decoder produced.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ReadFrame {
    int delay = -1;     // hundredths of a second; -1 when the decoder gives none
    int disposal = -1;  // 0 unspecified, 1 keep, 2 restore to background, 3 restore to previous
    std::vector<std::uint8_t> rgba;  // row-major from the top row
};

struct ReadImage {
    int width = 0, height = 0;
    std::string mode;       // Pillow's mode of the first frame
    int loop = -1;          // the loop count; -1 when the file gives none
    int transparency = -1;  // Pillow: the palette index marked transparent, if any
    std::vector<std::pair<std::string, std::string>> text;  // Pillow: PNG text chunks
    std::vector<std::uint16_t> grey;  // Pillow: the samples of a greyscale image deeper than 8 bits
    std::vector<ReadFrame> frames;    // (none for such a greyscale image)
};

// Each throws std::runtime_error with the decoder's messages when it fails.
ReadImage ReadWithPillow(const std::string& path);
ReadImage ReadWithImageMagick(const std::string& path);

}  // namespace testsupport
