// The GIF89a file writer: one image with a global colour table, a comment,
// an optional transparent colour and LZW-compressed, optionally interlaced data.
#pragma once

#include <cstdint>
#include <cstdio>

namespace gif {

// Writes the whole file to fp, pulling the pixels through the compressor's
// pixel source, and closes fp. Returns true only when every write, the
// flush and the close succeeded; otherwise "error writing output file" has
// been printed once on standard error.
bool GIFEncode(std::FILE* fp, std::int32_t GWidth, std::int32_t GHeight, std::int32_t GInterlace,
               std::int32_t Background, std::int32_t BitsPerPixel, const std::int32_t* Red,
               const std::int32_t* Green, const std::int32_t* Blue, unsigned char Transparent,
               unsigned char TransparentIndex);

// Writes the low 16 bits of w, least significant byte first.
void Putword(std::int32_t w, std::FILE* fp);

}  // namespace gif
