// libpng's reader on a file in memory, its errors turned into exceptions once
// libpng is done with them; and a PGM reader written from the netpbm format.
#include "support/png_decode.hpp"

#include <png.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

struct Input {
    const std::vector<unsigned char>* bytes;
    std::size_t offset = 0;
    std::string error;  // libpng's message for the error that ended the reading
};

// The subtraction cannot wrap, because offset only grows by counts that passed this check.
// png_error does not return, so a request past the end copies nothing.
void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto& input = *static_cast<Input*>(png_get_io_ptr(png));
    if (input.bytes->size() - input.offset < count) png_error(png, "the file ends early");
    std::memcpy(out, input.bytes->data() + input.offset, count);
    input.offset += count;
}

// libpng requires an error handler that does not return. The message is copied first, since
// DecodePng throws it only after the jump to the setjmp in ReadInto and the release of libpng's
// structs.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    static_cast<Input*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Sample x of a row of depth-bit samples, most significant first.
std::uint16_t SampleOf(const png_byte* row, std::size_t x, int depth) {
    if (depth == 16) return static_cast<std::uint16_t>((row[2 * x] << 8) | row[2 * x + 1]);
    if (depth == 8) return row[x];
    // Depths 1, 2 and 4 divide 8, so a sample never straddles two bytes. For depth 2 and x = 5,
    // bit is 10: byte 1, shift 8 - 2 - 2 = 4, mask 3, which takes bits 5 and 4 of that byte.
    const std::size_t bit = x * static_cast<std::size_t>(depth);
    const int shift = 8 - depth - static_cast<int>(bit % 8);
    return static_cast<std::uint16_t>((row[bit / 8] >> shift) & ((1 << depth) - 1));
}

// Reads the whole file into out. An error longjmps back here, so everything
// that outlives it (out, the image buffer, the input) lives in the caller and
// no destructor is skipped.
bool ReadInto(png_structp png, png_infop info, DecodedPng& out, std::vector<png_byte>& image) {
    // The direct call returns 0 and reading goes on; a jump from OnError arrives here with a
    // nonzero value. This frame must still be live then, so the reading calls sit in this
    // function.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_info(png, info);
    out.channels = png_get_channels(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.bit_depth = png_get_bit_depth(png, info);
    out.colour_type = png_get_color_type(png, info);
    out.interlace = png_get_interlace_type(png, info);

    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) != 0) {
        for (int i = 0; i < entries; ++i)
            out.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
    }
    png_bytep alpha = nullptr;
    int alphas = 0;
    // In a palette image tRNS holds one alpha per leading palette entry and may be shorter than
    // the palette. For other colour types it is a single colour, so alpha stays empty.
    if (out.colour_type == PNG_COLOR_TYPE_PALETTE &&
        png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0)
        out.alpha.assign(alpha, alpha + alphas);

    // libpng fills in the rows of every interlace pass in place
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    const auto height = static_cast<std::size_t>(out.height);
    image.assign(row_bytes * height, 0);
    // 7 for an Adam7 image and 1 otherwise. The buffer must keep its content between passes,
    // because each pass adds only its own pixels.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t y = 0; y < height; ++y)
            png_read_row(png, image.data() + y * row_bytes, nullptr);
    }
    // Reads on through IEND, which collects text chunks placed after the image data and moves the
    // input offset to the end of the PNG. The text query below and DecodePng's check for trailing
    // bytes depend on it.
    png_read_end(png, info);

    for (std::size_t y = 0; y < height; ++y) {
        // Counting samples rather than bytes leaves out a row's padding: 5 one-channel samples of
        // 2 bits fill 10 of 16 bits.
        const auto samples =
            static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.channels);
        for (std::size_t x = 0; x < samples; ++x)
            out.samples.push_back(SampleOf(image.data() + y * row_bytes, x, out.bit_depth));
    }
    png_textp text = nullptr;
    const int chunks = png_get_text(png, info, &text, nullptr);
    for (int i = 0; i < chunks; ++i)
        out.text.push_back({text[i].key, text[i].text, text[i].compression});
    return true;
}

}  // namespace

DecodedPng DecodePng(const std::vector<unsigned char>& bytes) {
    Input input{&bytes, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnError, OnWarning);
    if (png == nullptr) throw std::runtime_error("png_create_read_struct failed");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::runtime_error("png_create_info_struct failed");
    }
    png_set_read_fn(png, &input, ReadBytes);
    DecodedPng out;
    std::vector<png_byte> image;
    const bool read = ReadInto(png, info, out, image);
    // Freed on both outcomes before anything is thrown. out holds its own copies of the palette,
    // alpha and text that libpng owned.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) throw std::runtime_error("libpng: " + input.error);
    if (input.offset != bytes.size()) throw std::runtime_error("bytes after the end of the PNG");
    return out;
}

namespace {

// The header of a PGM, read token by token.
struct PgmHeader {
    const std::vector<unsigned char>& bytes;
    std::size_t at = 0;
    std::vector<std::string> comments;

    static bool Space(unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    // Whitespace and comments: a comment runs from # to the end of its line.
    void Skip() {
        while (at < bytes.size() && (Space(bytes[at]) || bytes[at] == '#')) {
            if (bytes[at] != '#') {
                ++at;
                continue;
            }
            // start is past the '#', so "# a" is stored as " a". The line end is left for the
            // outer loop to skip as whitespace.
            const std::size_t start = ++at;
            while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r') ++at;
            comments.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }

    int Number(const char* what) {
        Skip();
        if (at >= bytes.size() || bytes[at] < '0' || bytes[at] > '9')
            throw std::runtime_error(std::string("PGM: no ") + what);
        long value = 0;
        for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
            value = 10 * value + (bytes[at] - '0');
            // Checked after each digit, so value never exceeds 10000009 and cannot overflow
            // however many digits follow.
            if (value > 1000000)
                throw std::runtime_error(std::string("PGM: the ") + what + " is too large");
        }
        return static_cast<int>(value);
    }
};

}  // namespace

DecodedPgm DecodePgm(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '5')
        throw std::runtime_error("PGM: no P5 magic number");
    PgmHeader header{bytes, 2, {}};
    DecodedPgm pgm;
    pgm.width = header.Number("width");
    pgm.height = header.Number("height");
    pgm.maxval = header.Number("maxval");
    if (pgm.maxval < 1 || pgm.maxval > 65535) throw std::runtime_error("PGM: maxval out of range");
    // exactly one whitespace character ends the header
    if (header.at >= bytes.size() || !PgmHeader::Space(bytes[header.at]))
        throw std::runtime_error("PGM: no whitespace after the maxval");
    // Skips just that one byte: a first sample of 10 or 32 looks like whitespace, and calling Skip
    // here would lose it.
    std::size_t at = header.at + 1;
    pgm.comments = std::move(header.comments);

    const std::size_t sample_bytes = pgm.maxval > 255 ? 2 : 1;
    const std::size_t count =
        static_cast<std::size_t>(pgm.width) * static_cast<std::size_t>(pgm.height);
    // The size must match exactly: 3 x 2 at maxval 65535 needs 12 bytes. This also keeps the
    // two-byte reads below within the buffer.
    if (bytes.size() - at != count * sample_bytes)
        throw std::runtime_error("PGM: " + std::to_string(bytes.size() - at) +
                                 " bytes of samples for " + std::to_string(count) + " samples");
    for (std::size_t i = 0; i < count; ++i, at += sample_bytes) {
        const int sample = sample_bytes == 2 ? (bytes[at] << 8) | bytes[at + 1] : bytes[at];
        if (sample > pgm.maxval) throw std::runtime_error("PGM: a sample above the maxval");
        pgm.samples.push_back(static_cast<std::uint16_t>(sample));
    }
    return pgm;
}

}  // namespace testsupport
