// giflib wrapper for reading whole files, and an LZW code reader written
// from the GIF89a format alone.
#include "support/gif_decode.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

struct MemoryInput {
    const std::vector<unsigned char>* bytes;
    std::size_t offset;
};

int ReadMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t left = input->bytes->size() - input->offset;
    const std::size_t n = std::min(left, static_cast<std::size_t>(count));
    std::memcpy(buffer, input->bytes->data() + input->offset, n);
    input->offset += n;
    return static_cast<int>(n);
}

[[noreturn]] void Fail(const std::string& what, int error) {
    const char* text = GifErrorString(error);
    throw std::runtime_error(what + ": " + (text != nullptr ? text : "unknown giflib error"));
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

void ReadExtensions(const SavedImage& image, DecodedGif& result) {
    bool in_comment = false;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        const auto* bytes = reinterpret_cast<const char*>(block.Bytes);
        if (block.Function == COMMENT_EXT_FUNC_CODE ||
            (in_comment && block.Function == CONTINUE_EXT_FUNC_CODE)) {
            result.comment_blocks.emplace_back(bytes, static_cast<std::size_t>(block.ByteCount));
            in_comment = true;
            continue;
        }
        in_comment = false;
        if (block.Function == GRAPHICS_EXT_FUNC_CODE) {
            GraphicsControlBlock gcb{};
            if (DGifExtensionToGCB(static_cast<std::size_t>(block.ByteCount), block.Bytes, &gcb) !=
                GIF_OK)
                throw std::runtime_error("malformed graphic control extension");
            result.transparent_index = gcb.TransparentColor;
        }
    }
}

}  // namespace

DecodedGif DecodeGif(const std::vector<unsigned char>& bytes) {
    MemoryInput input{&bytes, 0};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadMemory, &error));
    if (!gif) Fail("DGifOpen", error);
    if (DGifSlurp(gif.get()) != GIF_OK) Fail("DGifSlurp", gif->Error);
    if (gif->ImageCount != 1) throw std::runtime_error("expected exactly one image");

    const SavedImage& image = gif->SavedImages[0];
    const GifImageDesc& desc = image.ImageDesc;
    if (desc.Left != 0 || desc.Top != 0 || desc.Width != gif->SWidth || desc.Height != gif->SHeight)
        throw std::runtime_error("the image does not cover the logical screen");

    DecodedGif result;
    result.width = desc.Width;
    result.height = desc.Height;
    result.interlaced = desc.Interlace;
    result.background = gif->SBackGroundColor;
    if (gif->SColorMap != nullptr) {
        result.colour_table_size = gif->SColorMap->ColorCount;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            result.colours.push_back({c.Red, c.Green, c.Blue});
        }
    }
    ReadExtensions(image, result);
    // DGifSlurp already puts the rows of an interlaced image in display order.
    const auto count = static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height);
    result.pixels.assign(image.RasterBits, image.RasterBits + count);
    return result;
}

DecodedGif DecodeGifFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    return DecodeGif(bytes);
}

std::vector<std::vector<std::uint8_t>> ReadSubBlocks(const std::vector<unsigned char>& bytes,
                                                     std::size_t offset, std::size_t* end) {
    std::vector<std::vector<std::uint8_t>> blocks;
    while (true) {
        if (offset >= bytes.size()) throw std::runtime_error("sub-blocks run past the end");
        const std::size_t count = bytes[offset++];
        if (count == 0) break;
        if (bytes.size() - offset < count) throw std::runtime_error("sub-block cut short");
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        blocks.emplace_back(first, first + static_cast<std::ptrdiff_t>(count));
        offset += count;
    }
    if (end != nullptr) *end = offset;
    return blocks;
}

std::vector<std::uint8_t> JoinSubBlocks(const std::vector<unsigned char>& bytes, std::size_t offset,
                                        std::size_t* end) {
    std::vector<std::uint8_t> data;
    for (const auto& block : ReadSubBlocks(bytes, offset, end))
        data.insert(data.end(), block.begin(), block.end());
    return data;
}

namespace {

constexpr int MaxCodeWidth = 12;
constexpr int TableSize = 1 << MaxCodeWidth;

// The decoder's string table: each string is a shorter one plus one pixel.
class StringTable {
public:
    explicit StringTable(int min_code_size) : roots_(1 << min_code_size) { Reset(); }

    void Reset() {
        // the roots, then the clear and end codes, which stand for no string
        prefix_.assign(static_cast<std::size_t>(roots_ + 2), -1);
        last_.assign(static_cast<std::size_t>(roots_ + 2), 0);
        for (int i = 0; i < roots_; ++i)
            last_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    int Next() const { return static_cast<int>(prefix_.size()); }
    bool Defined(int code) const { return code < Next() && (code < roots_ || code > roots_ + 1); }
    void Add(int prefix, std::uint8_t pixel) {
        if (Next() >= TableSize) return;
        prefix_.push_back(prefix);
        last_.push_back(pixel);
    }
    std::vector<std::uint8_t> String(int code) const {
        std::vector<std::uint8_t> s;
        for (int c = code; c != -1; c = prefix_[static_cast<std::size_t>(c)])
            s.push_back(last_[static_cast<std::size_t>(c)]);
        std::reverse(s.begin(), s.end());
        return s;
    }

private:
    int roots_;
    std::vector<int> prefix_;
    std::vector<std::uint8_t> last_;
};

class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& data) : data_(data) {}
    int Read(int width) {
        if (position_ + static_cast<std::size_t>(width) > data_.size() * 8)
            throw std::runtime_error("code stream ends without an end code");
        int value = 0;
        for (int bit = 0; bit < width; ++bit, ++position_) {
            const int b = (data_[position_ / 8] >> (position_ % 8)) & 1;
            value |= b << bit;
        }
        return value;
    }
private:
    const std::vector<std::uint8_t>& data_;
    std::size_t position_ = 0;
};

}  // namespace

LzwStream ReadLzwStream(const std::vector<std::uint8_t>& data, int min_code_size) {
    const int clear = 1 << min_code_size;
    const int end = clear + 1;
    StringTable table(min_code_size);
    BitReader reader(data);
    LzwStream stream;
    int width = min_code_size + 1;
    int previous = -1;  // no string yet since the last clear
    while (true) {
        const int code = reader.Read(width);
        stream.codes.push_back({code, width, stream.pixels.size()});
        if (code == end) break;
        if (code == clear) {
            table.Reset();
            width = min_code_size + 1;
            previous = -1;
            continue;
        }
        std::vector<std::uint8_t> s;
        if (table.Defined(code)) {
            s = table.String(code);
        } else if (code == table.Next() && previous != -1) {
            s = table.String(previous);
            s.push_back(s.front());
        } else {
            throw std::runtime_error("invalid code " + std::to_string(code));
        }
        if (previous != -1) table.Add(previous, s.front());
        stream.pixels.insert(stream.pixels.end(), s.begin(), s.end());
        previous = code;
        if (table.Next() == (1 << width) && width < MaxCodeWidth) ++width;
    }
    return stream;
}

}  // namespace testsupport
