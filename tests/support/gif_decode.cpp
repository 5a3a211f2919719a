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
#include <string_view>

namespace testsupport {

namespace {

// The read position in a byte vector that belongs to the caller. giflib keeps a pointer to this
// object, so it must outlive the GifFile opened on it; the decoders declare it first for that
// reason.
struct MemoryInput {
    const std::vector<unsigned char>* bytes;
    std::size_t offset;
};

// The read callback for giflib. Near the end it delivers fewer bytes than asked for, and giflib
// treats the short count as a read error, so a truncated file fails to decode. The offset never
// passes the size, which keeps the subtraction from wrapping.
int ReadMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t left = input->bytes->size() - input->offset;
    const std::size_t n = std::min(left, static_cast<std::size_t>(count));
    std::memcpy(buffer, input->bytes->data() + input->offset, n);
    input->offset += n;
    return static_cast<int>(n);
}

// GifErrorString returns null for a code it doesn't know, hence the substitute text.
[[noreturn]] void Fail(const std::string& what, int error) {
    const char* text = GifErrorString(error);
    throw std::runtime_error(what + ": " + (text != nullptr ? text : "unknown giflib error"));
}

// Closing also frees the saved images and extension blocks, so anything taken from them has to be
// copied out while the GifFile is alive. An error from closing is dropped, since a deleter has no
// way to report it.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// What the extension blocks before one image say.
struct ImageExtensions {
    // A comment of 300 bytes in sub-blocks of 255 and 45 adds two entries here but only one to the
    // comments count.
    std::vector<std::string> comment_blocks;  // the sub-blocks of every comment extension
    int comments = 0;                         // comment extensions
    bool has_control = false;
    GraphicsControlBlock control{};
    // -1 means that no loop extension was found. A stored count has 16 bits and is never negative.
    int loop_count = -1;
};

// The view borrows the bytes of the block and takes its length from ByteCount, because giflib
// doesn't end them with a null.
std::string_view TextOf(const ExtensionBlock& block) {
    return {reinterpret_cast<const char*>(block.Bytes), static_cast<std::size_t>(block.ByteCount)};
}

// The loop count of a NETSCAPE2.0 extension's data sub-block: 1, then 16 bits.
int LoopCount(const ExtensionBlock& data) {
    if (data.ByteCount != 3 || data.Bytes[0] != 1)
        throw std::runtime_error("malformed loop extension");
    // The low byte comes first: 2C 01 gives 0x012C, a count of 300.
    return data.Bytes[1] | (data.Bytes[2] << 8);
}

// giflib stores the first sub-block of an extension under its function code and later ones under
// the continuation code. The loop remembers the last real code, so that continuation blocks of a
// comment are still collected as comment text.
ImageExtensions ReadExtensions(const ExtensionBlock* blocks, int count) {
    ImageExtensions found;
    int last = 0;  // the function of the extension the next continuation block belongs to
    for (int i = 0; i < count; ++i) {
        const ExtensionBlock& block = blocks[i];
        const bool continued = block.Function == CONTINUE_EXT_FUNC_CODE;
        if (!continued) last = block.Function;
        if (last == COMMENT_EXT_FUNC_CODE) {
            found.comment_blocks.emplace_back(TextOf(block));
            if (!continued) ++found.comments;
        } else if (block.Function == GRAPHICS_EXT_FUNC_CODE) {
            // A second control block would overwrite the first in found.control, so it is refused.
            if (found.has_control) throw std::runtime_error("two graphic control extensions");
            if (DGifExtensionToGCB(static_cast<std::size_t>(block.ByteCount), block.Bytes,
                                   &found.control) != GIF_OK)
                throw std::runtime_error("malformed graphic control extension");
            found.has_control = true;
        } else if (block.Function == APPLICATION_EXT_FUNC_CODE && TextOf(block) == "NETSCAPE2.0") {
            // The block with the identifier holds no count; that is in the sub-block after it.
            // When the loop reaches that data block itself, it matches no branch and is passed
            // over.
            if (i + 1 >= count) throw std::runtime_error("loop count missing");
            found.loop_count = LoopCount(blocks[i + 1]);
        }
    }
    return found;
}

using GifFile = std::unique_ptr<GifFileType, GifCloser>;

ImageExtensions ReadExtensions(const SavedImage& image) {
    return ReadExtensions(image.ExtensionBlocks, image.ExtensionBlockCount);
}

// Opens and reads the whole file. The input is taken by reference because giflib keeps its address
// beyond this call. On failure the exception closes the handle through GifCloser. The colour table
// check lets GlobalColours use SColorMap without a test of its own.
GifFile Slurp(MemoryInput& input) {
    int error = 0;
    GifFile gif(DGifOpen(&input, ReadMemory, &error));
    if (!gif) Fail("DGifOpen", error);
    if (DGifSlurp(gif.get()) != GIF_OK) Fail("DGifSlurp", gif->Error);
    if (gif->SColorMap == nullptr) throw std::runtime_error("no global colour table");
    return gif;
}

std::vector<std::array<std::uint8_t, 3>> GlobalColours(const GifFileType& gif) {
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (int i = 0; i < gif.SColorMap->ColorCount; ++i) {
        const GifColorType& c = gif.SColorMap->Colors[i];
        colours.push_back({c.Red, c.Green, c.Blue});
    }
    return colours;
}

// DGifSlurp already puts the rows of an interlaced image in display order.
std::vector<std::uint8_t> DisplayPixels(const SavedImage& image) {
    const GifImageDesc& desc = image.ImageDesc;
    // Both factors are widened before the multiplication, so the product isn't computed in int.
    const auto count = static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height);
    return {image.RasterBits, image.RasterBits + count};
}

}  // namespace

DecodedGif DecodeGif(const std::vector<unsigned char>& bytes) {
    MemoryInput input{&bytes, 0};
    const GifFile gif = Slurp(input);
    if (gif->ImageCount != 1) throw std::runtime_error("expected exactly one image");

    const SavedImage& image = gif->SavedImages[0];
    const GifImageDesc& desc = image.ImageDesc;
    // Since the image has to match the logical screen exactly, a pixel's index in the result is
    // also its position on the screen.
    if (desc.Left != 0 || desc.Top != 0 || desc.Width != gif->SWidth || desc.Height != gif->SHeight)
        throw std::runtime_error("the image does not cover the logical screen");

    DecodedGif result;
    result.width = desc.Width;
    result.height = desc.Height;
    result.interlaced = desc.Interlace;
    result.background = gif->SBackGroundColor;
    result.colour_table_size = gif->SColorMap->ColorCount;
    result.colours = GlobalColours(*gif);
    ImageExtensions extensions = ReadExtensions(image);
    result.comment_blocks = std::move(extensions.comment_blocks);
    // giflib sets TransparentColor to -1 when the control block has its transparency flag off, so
    // a control block alone doesn't mean that a colour is transparent.
    if (extensions.has_control) result.transparent_index = extensions.control.TransparentColor;
    result.pixels = DisplayPixels(image);
    return result;
}

DecodedAnimation DecodeGifFrames(const std::vector<unsigned char>& bytes) {
    MemoryInput input{&bytes, 0};
    const GifFile gif = Slurp(input);
    DecodedAnimation result;
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    result.background = gif->SBackGroundColor;
    result.colours = GlobalColours(*gif);
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage& image = gif->SavedImages[k];
        const ImageExtensions extensions = ReadExtensions(image);
        if (extensions.loop_count >= 0) {
            // The loop count applies to the whole animation, so it is accepted only among the
            // blocks before the first image.
            if (k != 0) throw std::runtime_error("a loop extension after the first image");
            result.loop_count = extensions.loop_count;
        }
        result.comments += extensions.comments;
        // A frame keeps just its own rectangle, placed by left and top. Frames are not composed
        // onto the screen, and the disposal mode is recorded without being applied.
        DecodedFrame frame;
        const GifImageDesc& desc = image.ImageDesc;
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = desc.Width;
        frame.height = desc.Height;
        frame.interlaced = desc.Interlace;
        frame.local_colour_table = desc.ColorMap != nullptr;
        if (extensions.has_control) {
            frame.delay = extensions.control.DelayTime;
            frame.disposal = extensions.control.DisposalMode;
            frame.user_input = extensions.control.UserInputFlag;
            frame.transparent_index = extensions.control.TransparentColor;
        }
        frame.pixels = DisplayPixels(image);
        result.frames.push_back(std::move(frame));
    }
    // Extensions after the last image hang on the file instead of an image, so their comments are
    // added separately.
    result.comments += ReadExtensions(gif->ExtensionBlocks, gif->ExtensionBlockCount).comments;
    return result;
}

DecodedGif DecodeGifFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    return DecodeGif(bytes);
}

// Reads a chain of sub-blocks, each a length byte and that many bytes, up to a zero length. From
// offset 0 the bytes 02 AA BB 00 give one block, AA BB, and *end becomes 4, just past the
// terminator. When the chain is cut short it throws and leaves *end untouched.
std::vector<std::vector<std::uint8_t>> ReadSubBlocks(const std::vector<unsigned char>& bytes,
                                                     std::size_t offset, std::size_t* end) {
    std::vector<std::vector<std::uint8_t>> blocks;
    while (true) {
        if (offset >= bytes.size()) throw std::runtime_error("sub-blocks run past the end");
        const std::size_t count = bytes[offset++];
        if (count == 0) break;
        // Comparing with the bytes that remain avoids a sum that could overflow; offset is at most
        // the size here.
        if (bytes.size() - offset < count) throw std::runtime_error("sub-block cut short");
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        blocks.emplace_back(first, first + static_cast<std::ptrdiff_t>(count));
        offset += count;
    }
    if (end != nullptr) *end = offset;
    return blocks;
}

// LZW codes run on across sub-block borders, so the data has to be joined before it is read as
// bits.
std::vector<std::uint8_t> JoinSubBlocks(const std::vector<unsigned char>& bytes, std::size_t offset,
                                        std::size_t* end) {
    std::vector<std::uint8_t> data;
    for (const auto& block : ReadSubBlocks(bytes, offset, end))
        data.insert(data.end(), block.begin(), block.end());
    return data;
}

namespace {

constexpr std::size_t HeaderAndScreen = 13;  // signature, version, screen descriptor
constexpr int ColourTableFlag = 0x80;

// Bytes of the colour table that a packed field announces.
std::size_t ColourTableBytes(std::uint8_t packed) {
    // The low three bits n stand for 2^(n+1) colours of three bytes each. The packed value 0xF7
    // has the flag set and n = 7, giving 256 colours and 768 bytes; n = 0 gives 6 bytes.
    return (packed & ColourTableFlag) != 0 ? 3 * (std::size_t{2} << (packed & 0x07)) : 0;
}

}  // namespace

std::size_t GifScreenSize(const std::vector<unsigned char>& file) {
    if (file.size() < HeaderAndScreen) throw std::runtime_error("no screen descriptor");
    // Byte 10 is the packed field, after six bytes of signature and version and two 16-bit
    // dimensions. The sum is the offset of the first block.
    return HeaderAndScreen + ColourTableBytes(file[10]);
}

// Cuts the part after the screen descriptor and colour table into whole blocks, copied with their
// introducer bytes. The trailer is the last element, and the function returns only once it has
// been reached.
std::vector<std::vector<std::uint8_t>> GifBlocks(const std::vector<unsigned char>& file) {
    constexpr int Extension = 0x21, Image = 0x2C, Trailer = 0x3B;
    constexpr std::size_t ImageDescriptor = 10;
    std::vector<std::vector<std::uint8_t>> blocks;
    std::size_t offset = GifScreenSize(file);
    while (true) {
        if (offset >= file.size()) throw std::runtime_error("the file ends without a trailer");
        // One byte is the length of the trailer; the other two branches move end forward.
        std::size_t end = offset + 1;
        if (file[offset] == Extension) {
            // Two bytes are skipped, the introducer and the label. What follows is a plain chain
            // of sub-blocks, whichever extension it is.
            ReadSubBlocks(file, offset + 2, &end);
        } else if (file[offset] == Image) {
            // The descriptor takes ten bytes and the minimum code size one more. The check comes
            // first because the packed field at offset + 9 is read next, and a local colour table
            // may stand before the code size.
            if (file.size() < offset + ImageDescriptor + 1)
                throw std::runtime_error("descriptor cut short");
            const std::size_t data = offset + ImageDescriptor + ColourTableBytes(file[offset + 9]);
            ReadSubBlocks(file, data + 1, &end);  // after the minimum code size
        } else if (file[offset] != Trailer) {
            throw std::runtime_error("no block begins at " + std::to_string(offset));
        }
        const auto first = file.begin() + static_cast<std::ptrdiff_t>(offset);
        blocks.emplace_back(first, file.begin() + static_cast<std::ptrdiff_t>(end));
        if (file[offset] != Trailer) {
            offset = end;
            continue;
        }
        if (end != file.size()) throw std::runtime_error("bytes after the trailer");
        return blocks;
    }
}

namespace {

constexpr int MaxCodeWidth = 12;
constexpr int TableSize = 1 << MaxCodeWidth;

// The decoder's string table: each string is a shorter one plus one pixel.
class StringTable {
public:
    // With a minimum code size of 2 the roots are codes 0 to 3, clear is 4, end is 5, and the
    // first string added gets code 6.
    explicit StringTable(int min_code_size) : roots_(1 << min_code_size) { Reset(); }

    void Reset() {
        // the roots, then the clear and end codes, which stand for no string
        prefix_.assign(static_cast<std::size_t>(roots_ + 2), -1);
        last_.assign(static_cast<std::size_t>(roots_ + 2), 0);
        for (int i = 0; i < roots_; ++i)
            last_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    // The code the next added string will get, as both vectors grow by one entry at a time.
    int Next() const { return static_cast<int>(prefix_.size()); }
    bool Defined(int code) const { return code < Next() && (code < roots_ || code > roots_ + 1); }
    void Add(int prefix, std::uint8_t pixel) {
        // A full table stays as it is, and decoding goes on with its 4096 codes until a clear code
        // comes.
        if (Next() >= TableSize) return;
        prefix_.push_back(prefix);
        last_.push_back(pixel);
    }
    // Follows the prefixes down to a root, whose prefix is -1, collecting the pixels from last to
    // first, hence the reversal. The chain ends because a string is added only after its prefix,
    // so each step goes to a smaller code.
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

// Hands out codes with the lowest bit first, running across byte borders. From 0x8C, binary
// 10001100, two reads of width 3 give 4 and then 1. The reader only refers to the data, which must
// outlive it.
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

// Decodes the codes and records each with its width and the number of pixels before it. With a
// minimum code size of 2, the codes 4, 1, 6, 6, 5 clear the table, then give one pixel, two and
// two, all of value 1, and end. Adding string 7 fills the 3-bit range, so the final 5 is read with
// 4 bits.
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
        // Recorded before it is acted on, so clear and end codes are listed too.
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
            // The code names the string that this very step will add. That string is the previous
            // one plus its own first pixel, so it can be built before it is in the table: after
            // code 1, code 6 means 1, 1.
            s = table.String(previous);
            s.push_back(s.front());
        } else {
            throw std::runtime_error("invalid code " + std::to_string(code));
        }
        // The new string is the previous one plus the first pixel of the current one. The first
        // code after a clear has no predecessor and adds nothing.
        if (previous != -1) table.Add(previous, s.front());
        stream.pixels.insert(stream.pixels.end(), s.begin(), s.end());
        previous = code;
        // The width grows as soon as the next free code no longer fits, for example at 8 with 3
        // bits. At 12 bits it stays until a clear code resets it.
        if (table.Next() == (1 << width) && width < MaxCodeWidth) ++width;
    }
    return stream;
}

}  // namespace testsupport
