// The libpng calls. libpng reports an error by a longjmp to WriteRows, so
// nothing there needs a destructor: its buffers are set up by the caller.
// Its messages are dropped: the caller reports the failure.
#include "export/png_writer.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>

#include "world/execution.hpp"
#include "world/heap.hpp"

namespace exports {

namespace {

// Encodes rows from a callback as a greyscale, indexed or colour PNG. Each public writer describes
// its image in a Header and calls WithRow, which allocates a band of rows and passes it to
// WriteRows. There the chunks before the pixels are written first, then band after band is filled,
// by several threads if asked, and given to libpng in order by the calling thread. Finished ends
// the work by flushing the stream and making the last report.
constexpr int PaletteEntries = 256;

struct Header {
    std::int32_t width, height;
    int bit_depth, colour_type;
    const png_color* palette;  // with entry 0 transparent; null for greyscale
    const png_text* text;
    int text_count;
    Compression compression;
};

// libpng requires that its error handler not return; the 1 is what setjmp in WriteRows then
// yields.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

// A negative Level or a Filters of 0 leaves libpng's own choice in place.
void SetCompression(png_structp png, const Compression& compression) {
    if (compression.Level >= 0) png_set_compression_level(png, compression.Level);
    if (compression.Filters != 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, compression.Filters);
}

// Rows held at once: filled together, then handed to libpng in order.
struct Band {
    std::int32_t Rows = 1;
    std::size_t RowBytes = 0;
    heap::Block<std::uint8_t> Bytes;

    png_bytep Row(std::int32_t k) { return Bytes.data() + static_cast<std::size_t>(k) * RowBytes; }
};

// Rows first to first + count - 1 into the band, shared among the source's
// threads.
void FillBand(RowSource rows, std::int32_t first, std::int32_t count, Band& band) {
    // k counts within the band and first + k within the image: with first = 64, k = 3 puts image
    // row 67 into band row 3. Each k has bytes of its own, so the threads need no lock.
    world::ForEachChunk(rows.Pool, rows.Threads, count, [&](std::int32_t, world::Chunk chunk) {
        for (std::int32_t k = chunk.First; k < chunk.End; ++k)
            rows.Fill(rows.Context, first + k, band.Row(k));
    });
}

world::Result WriteRows(std::FILE* fp, const Header& header, RowSource rows, Band& band,
                        const world::Progress& reports) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) return world::Result::OutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        // Frees png alone, as info is still null, which libpng accepts.
        png_destroy_write_struct(&png, &info);
        return world::Result::OutOfMemory;
    }
    // An error in any libpng call below lands here. png and info are not changed between setjmp
    // and such a jump, so their values still hold and both can be freed.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return world::Result::WriteError;
    }
    png_init_io(png, fp);
    SetCompression(png, header.compression);
    png_set_IHDR(png, info, static_cast<png_uint_32>(header.width),
                 static_cast<png_uint_32>(header.height), header.bit_depth, header.colour_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (header.palette != nullptr) {
        png_set_PLTE(png, info, header.palette, PaletteEntries);
        // The list of alphas has one entry, for index 0; PNG takes the indices past its end as
        // opaque.
        png_byte transparent = 0;
        png_set_tRNS(png, info, &transparent, 1, nullptr);
    }
    // Must come before png_write_info, which puts the texts ahead of the pixels.
    if (header.text_count > 0) png_set_text(png, info, header.text, header.text_count);
    png_write_info(png, info);
    for (std::int32_t first = 0; first < header.height; first += band.Rows) {
        // The last band may be short: a height of 150 in bands of 64 gives 64, 64 and 22 rows.
        const std::int32_t count = std::min(band.Rows, header.height - first);
        // Asked once a band, not once a row. Cancelling frees libpng's structures but leaves what
        // was already written in the stream.
        if (!reports(world::Stage::Writing, first, header.height)) {
            png_destroy_write_struct(&png, &info);
            return world::Result::Cancelled;
        }
        FillBand(rows, first, count, band);
        for (std::int32_t k = 0; k < count; ++k) png_write_row(png, band.Row(k));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return Finished(fp, reports);
}

// Rows of a band that threads fill; one row at a time in one thread.
constexpr std::int32_t ThreadedBandRows = 64;

// A band of rows of bytes_per_pixel * width bytes each, then the rows.
world::Result WithRow(std::FILE* fp, const Header& header, std::size_t bytes_per_pixel,
                      RowSource rows, const world::Progress& reports) {
    Band band;
    // The inner max keeps Rows at 1 or more even for a height of 0, since WriteRows steps by it.
    // Ten rows with four threads make one band of 10.
    band.Rows = rows.Threads > 1 ? std::min(ThreadedBandRows, std::max(header.height, 1)) : 1;
    band.RowBytes = bytes_per_pixel * static_cast<std::size_t>(header.width);
    // Owned here, outside the reach of the longjmp, so that the band is freed on every return from
    // WriteRows.
    if (!band.Bytes.Allocate(band.RowBytes * static_cast<std::size_t>(band.Rows)))
        return world::Result::OutOfMemory;
    return WriteRows(fp, header, rows, band, reports);
}

}  // namespace

// Up stores each byte less the one above it, Sub less the same byte of the pixel to its left.
// Naming a single filter spares libpng from trying several on each row.
const Compression HeightmapCompression{.Level = 2, .Filters = PNG_FILTER_UP};
const Compression ColourCompression{.Level = 2, .Filters = PNG_FILTER_SUB};

world::Result Finished(std::FILE* fp, const world::Progress& reports) {
    // Flushing comes first, since a full disk may show only when the buffered bytes go out; ferror
    // also tells of earlier writes that failed.
    if (std::fflush(fp) != 0 || std::ferror(fp) != 0) return world::Result::WriteError;
    // A refusal of this last report gives Cancelled although the whole file has been written.
    return reports(world::Stage::Writing, 1, 1) ? world::Result::Done : world::Result::Cancelled;
}

world::Result WriteGreyPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                           const TextChunks& text, const Compression& compression,
                           const world::Progress& reports) {
    // The chunks only point into the strings of text, so text must stay unchanged until WithRow
    // returns.
    std::vector<png_text> chunks;
    for (const auto& [key, value] : text) {
        png_text chunk{};
        chunk.compression = PNG_TEXT_COMPRESSION_NONE;
        chunk.key = const_cast<char*>(key.c_str());  // libpng reads them only
        chunk.text = const_cast<char*>(value.c_str());
        chunks.push_back(chunk);
    }
    // At 16 bits PNG wants the most significant byte first, and rows must supply it so: nothing
    // here swaps bytes.
    const Header header{width,   height,        16, PNG_COLOR_TYPE_GRAY,
                        nullptr, chunks.data(), static_cast<int>(chunks.size()), compression};
    return WithRow(fp, header, 2, rows, reports);
}

world::Result WriteIndexedPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                              std::span<const std::uint8_t, 768> rgb,
                              const world::Progress& reports) {
    std::array<png_color, PaletteEntries> palette{};
    // Entry i comes from bytes 3i to 3i + 2, so entry 2 from bytes 6, 7 and 8; the last, 255, ends
    // at byte 767.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    const Header header{width, height, 8, PNG_COLOR_TYPE_PALETTE, palette.data(), nullptr, 0,
                        LibpngDefault};
    return WithRow(fp, header, 1, rows, reports);
}

world::Result WriteColourPng(std::FILE* fp, std::int32_t width, std::int32_t height, RowSource rows,
                             bool alpha, const world::Progress& reports) {
    const Header header{width,   height,  8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                        nullptr, nullptr, 0, ColourCompression};
    // The Fill function of rows must write just this many bytes a pixel, as the band's rows lie
    // end to end.
    return WithRow(fp, header, alpha ? 4 : 3, rows, reports);
}

}  // namespace exports
