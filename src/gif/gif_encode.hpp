// The GIF89a file writer: one image with a global colour table, a comment,
// an optional transparent colour and LZW-compressed, optionally interlaced
// data; or an endless animation of such images on the same screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "gif/lzw.hpp"
#include "world/result.hpp"

namespace gif {

// Writes the whole file to fp and flushes it; fp stays open and belongs to
// the caller. Pixels delivers Width x Height colour indices, in the
// four-pass interlaced row order when GInterlace is non-zero, else top to
// bottom. ImageInfo is the NUL-terminated parameter text that ends the
// comment. Only the low byte of each palette entry is written; Red, Green
// and Blue hold at least 2 to the power BitsPerPixel (1 to 8) entries.
// Nothing is printed: the result says what went wrong (Done once every byte
// went to the stream and it was flushed, WriteError when the stream's error
// flag was up after the data or the trailer, OutOfMemory when the compressor
// could not be allocated and nothing was written).
world::Result GIFEncode(std::FILE* fp, std::int32_t GWidth, std::int32_t GHeight,
                      std::int32_t GInterlace, std::int32_t Background, std::int32_t BitsPerPixel,
                      const std::int32_t* Red, const std::int32_t* Green, const std::int32_t* Blue,
                      unsigned char Transparent, unsigned char TransparentIndex,
                      const char* ImageInfo, PixelSource Pixels);

// The image data of GIFEncode for Pixels (the LZW minimum code size, the
// compressed pixels in data sub-blocks and the block terminator), written
// to stream ahead of the file, for GIFEncodeData. Done, WriteError when the
// stream's error flag was up, OutOfMemory when the compressor could not be
// allocated, Cancelled when the pixels stopped.
world::Result CompressImageData(std::FILE* stream, std::int32_t BitsPerPixel, PixelSource Pixels);

// The file of GIFEncode for the same arguments, with the image data that
// CompressImageData made of its pixels in place of the pixels.
world::Result GIFEncodeData(std::FILE* fp, std::int32_t GWidth, std::int32_t GHeight,
                            std::int32_t GInterlace, std::int32_t Background,
                            std::int32_t BitsPerPixel, const std::int32_t* Red,
                            const std::int32_t* Green, const std::int32_t* Blue,
                            unsigned char Transparent, unsigned char TransparentIndex,
                            const char* ImageInfo, std::span<const unsigned char> ImageData);

// Where an animation takes its frames: Frame(Context, k) readies frame k and
// returns its pixels. It is called for k = 0, 1, ... in turn, once each, and
// the source it returns is drained before the next call.
struct FrameSource {
    PixelSource (*Frame)(void* Context, std::int32_t k);
    void* Context;
};

// Writes an animation that loops forever to fp and flushes it, as GIFEncode
// writes one image: the same header, screen, colour table and comment (once),
// then Frames (at least 1) images, each with a graphic control extension
// that shows it for Delay hundredths of a second, then restores the
// background, and marks TransparentIndex transparent when Transparent is
// non-zero. Each image's descriptor and data are those GIFEncode writes for
// the same pixels.
world::Result GIFEncodeFrames(std::FILE* fp, std::int32_t GWidth, std::int32_t GHeight,
                            std::int32_t GInterlace, std::int32_t Background,
                            std::int32_t BitsPerPixel, const std::int32_t* Red,
                            const std::int32_t* Green, const std::int32_t* Blue,
                            unsigned char Transparent, unsigned char TransparentIndex,
                            const char* ImageInfo, std::int32_t Frames, std::int32_t Delay,
                            FrameSource FramePixels);

// Writes the low 16 bits of w, least significant byte first.
void Putword(std::int32_t w, std::FILE* fp);

}  // namespace gif
