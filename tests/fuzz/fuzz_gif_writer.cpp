// The GIF writer fed an arbitrary raster: 1 to 320 pixels a side, interlaced
// or not, 1 to 8 bits per pixel, any indices. giflib must read back exactly
// that raster, with the colour table, background, transparency and comment.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "gif/gif_encode.hpp"
#include "gif/gif_test_util.hpp"
#include "world/output_geometry.hpp"
#include "world/world_map.hpp"
#include "support/gif_decode.hpp"

namespace {

constexpr std::int32_t MaxSide = 320;
// Room for the deepest raster: 8 bits per pixel give 2^8 = 256 entries. Shallower rasters use only
// the first 2^bits of them.
constexpr std::size_t TableEntries = 256;

struct FuzzRaster {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint8_t> pixels;  // row-major, top to bottom
};

// Aborts so that the fuzzer keeps the input as a crash. As it never returns, Decode needs no value
// to return after its catch.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz_gif_writer: %s\n", what.c_str());
    std::abort();
}

// The raster's pixels in the order the file stores them (top to bottom, or
// the rows of the four interlace passes), a row at a time, then the end;
// counts every request.
struct StoredOrderFeed {
    // The feed's own copy, already in stored order. The runs handed out point into it, so the feed
    // must outlive the encoding.
    std::vector<std::uint8_t> pixels;
    std::size_t width;
    // Index of the first pixel not yet handed out; it never passes pixels.size().
    std::size_t next = 0;
    std::size_t requests = 0;

    StoredOrderFeed(const FuzzRaster& raster, bool interlaced)
        : pixels(giftest::InStoredOrder(raster.pixels, raster.Width, raster.Height, interlaced)),
          width(static_cast<std::size_t>(raster.Width)) {}

    static gif::PixelRun Next(void* Context) {
        auto& feed = *static_cast<StoredOrderFeed*>(Context);
        ++feed.requests;
        // The pixel count is a multiple of the width, so each run is a whole row until nothing is
        // left, and then count is 0 and the run is empty. A 3 by 2 raster gives runs of 3, 3 and 0
        // pixels in three requests, the number Encode checks for.
        const std::size_t count = std::min(feed.width, feed.pixels.size() - feed.next);
        const gif::PixelRun run{{feed.pixels.data() + feed.next, count}};
        feed.next += count;
        return run;
    }
};

// A colour table with distinct components in every entry and channel.
struct ColourTable {
    std::array<std::int32_t, TableEntries> Red, Green, Blue;
};
ColourTable MakeColourTable() {
    ColourTable table{};
    for (std::size_t i = 0; i < TableEntries; ++i) {
        table.Red[i] = static_cast<std::int32_t>(i);
        table.Green[i] = static_cast<std::int32_t>(255 - i);
        // 37 is odd and so shares no factor with 256: the 256 results are all different. Entry 7,
        // for example, gives 270 % 256 = 14.
        table.Blue[i] = static_cast<std::int32_t>((i * 37 + 11) % 256);
    }
    return table;
}
// Shared by Encode, which passes it to the writer, and CheckColourTable, which expects the same
// values back.
const ColourTable Colours = MakeColourTable();

// Fills the raster from the bytes, repeated as often as needed, each masked
// to the bits per pixel.
void FillRaster(FuzzRaster& Raster, const std::vector<std::uint8_t>& bytes,
                std::int32_t BitsPerPixel) {
    // 3 bits give 8 - 1 = 7. For 8 bits the shift is done in int, so 256 - 1 = 255 still fits the
    // byte.
    const auto mask = static_cast<std::uint8_t>((1 << BitsPerPixel) - 1);
    const std::size_t count =
        static_cast<std::size_t>(Raster.Width) * static_cast<std::size_t>(Raster.Height);
    Raster.pixels.assign(count, 0);
    // Without bytes the raster stays all zero; going on would take a remainder by zero below.
    if (bytes.empty()) return;
    for (std::size_t i = 0; i < count; ++i)
        Raster.pixels[i] = static_cast<std::uint8_t>(bytes[i % bytes.size()] & mask);
}

std::vector<unsigned char> Encode(const FuzzRaster& Raster, std::int32_t Interlace,
                                  std::int32_t Background, std::int32_t BitsPerPixel,
                                  unsigned char Transparent, unsigned char TransparentIndex,
                                  const char* ImageInfo) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    if (stream == nullptr) Fail("open_memstream failed");
    // The feed puts the rows in interlaced order itself; the flag passed to the writer has to
    // agree with it.
    StoredOrderFeed feed(Raster, Interlace != 0);
    const world::Result result = gif::GIFEncode(
        stream, Raster.Width, Raster.Height, Interlace, Background, BitsPerPixel,
        Colours.Red.data(), Colours.Green.data(), Colours.Blue.data(), Transparent,
        TransparentIndex, ImageInfo, {StoredOrderFeed::Next, &feed});
    if (result != world::Result::Done)
        Fail("GIFEncode reported a failure on a memory stream");
    // every row, then one request that ends the raster
    if (feed.requests != feed.pixels.size() / feed.width + 1)
        Fail("the writer asked for " + std::to_string(feed.requests) + " rows of " +
             std::to_string(feed.pixels.size() / feed.width));
    // Closing flushes the stream and settles data and size, so the copy must come after it. The
    // buffer is still the caller's to free.
    std::fclose(stream);
    std::vector<unsigned char> bytes(data, data + size);
    std::free(data);
    return bytes;
}

testsupport::DecodedGif Decode(const std::vector<unsigned char>& bytes) {
    try {
        return testsupport::DecodeGif(bytes);
    } catch (const std::exception& e) {
        Fail(std::string("giflib cannot read the file: ") + e.what());
    }
}

void CheckColourTable(const testsupport::DecodedGif& gif, std::int32_t BitsPerPixel) {
    // 1 bit gives 2 entries, 8 bits give 256. The size is checked before the loop, which indexes
    // gif.colours up to this count.
    const std::size_t entries = std::size_t{1} << BitsPerPixel;
    if (gif.colour_table_size != static_cast<int>(entries) || gif.colours.size() != entries)
        Fail("wrong colour table size");
    for (std::size_t i = 0; i < entries; ++i) {
        const std::array<std::uint8_t, 3>& c = gif.colours[i];
        if (c[0] != Colours.Red[i] || c[1] != Colours.Green[i] || c[2] != Colours.Blue[i])
            Fail("colour table entry " + std::to_string(i) + " differs");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The order of the draws below decides what each input means: changing it gives saved inputs
    // another meaning. Once the data runs out, a ranged draw yields its lowest value, so an empty
    // input still makes a 1 by 1 raster of 1 bit.
    FuzzedDataProvider input(data, size);
    FuzzRaster Raster;
    Raster.Width = input.ConsumeIntegralInRange<std::int32_t>(1, MaxSide);
    Raster.Height = input.ConsumeIntegralInRange<std::int32_t>(1, MaxSide);
    const std::int32_t interlace = input.ConsumeBool() ? 1 : 0;
    const std::int32_t bits = input.ConsumeIntegralInRange<std::int32_t>(1, 8);
    // May lie beyond the colour table, such as 200 with 2 entries; it must still come back
    // unchanged.
    const auto background = input.ConsumeIntegral<std::uint8_t>();
    const bool transparent = input.ConsumeBool();
    const auto transparent_index = input.ConsumeIntegral<std::uint8_t>();
    world::OutputGeometry Output;
    Output.ScrollDistance = input.ConsumeIntegral<std::int32_t>();
    const auto seed =
        input.ConsumeIntegralInRange<std::int32_t>(0, std::numeric_limits<std::int32_t>::max());
    const auto water = input.ConsumeIntegral<std::int32_t>();
    const auto ice = input.ConsumeIntegral<std::int32_t>();
    world::FormatImageInfo(Output, seed, water, ice);
    // Has to be the last draw, as it takes all the bytes that are left.
    FillRaster(Raster, input.ConsumeRemainingBytes<std::uint8_t>(), bits);

    const std::vector<unsigned char> bytes =
        Encode(Raster, interlace, background, bits, transparent ? 1 : 0, transparent_index,
               Output.ImageInfo.data());
    // The size is tested first, since size() - 2 would wrap round for a shorter file.
    if (bytes.size() < 2 || bytes[bytes.size() - 2] != 0x00 || bytes.back() != 0x3B)
        Fail("the file does not end with a block terminator and the trailer");
    const testsupport::DecodedGif gif = Decode(bytes);

    if (gif.width != Raster.Width || gif.height != Raster.Height) Fail("wrong image size");
    if (gif.interlaced != (interlace != 0)) Fail("wrong interlace flag");
    if (gif.background != background) Fail("wrong background index");
    // Both branches become int, so -1, for no transparency, can't be mistaken for index 255.
    if (gif.transparent_index != (transparent ? transparent_index : -1))
        Fail("wrong transparent colour");
    CheckColourTable(gif, bits);
    if (gif.comment_blocks.size() != 4 ||
        gif.comment_blocks.back() != std::string(Output.ImageInfo.data()))
        Fail("the comment does not end with the parameter text");
    // Raster.pixels is in top to bottom order even when the file is interlaced, so the decoded
    // rows must be back in that order too.
    if (gif.pixels != Raster.pixels) Fail("the decoded pixels differ from the raster");
    return 0;
}
