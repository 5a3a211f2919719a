// The decoders run as programs in a scratch directory: what they print is
// parsed line by line, the frames they write are read back.
#include "support/other_decoders.hpp"

#include <sstream>
#include <stdexcept>

#include "support/run_program.hpp"

#if !defined(BRENMOOR_TEST_PYTHON) || !defined(BRENMOOR_PILLOW_SCRIPT) || \
    !defined(BRENMOOR_CONVERT) || !defined(BRENMOOR_IDENTIFY)
#error "the decoders' paths must come from the build"
#endif

namespace testsupport {

namespace {

// A signal or a non-zero exit status becomes an exception carrying the program's error output, so
// the callers parse only what a successful run printed.
std::string Run(const std::string& program, std::vector<std::string> args, const TempDir& dir) {
    RunOptions options;
    options.args = std::move(args);
    const ProgramResult r = RunProgram(program, "", dir.path(), options);
    if (r.signal != 0 || r.exit_status != 0)
        throw std::runtime_error(program + " failed (status " + std::to_string(r.exit_status) +
                                 ", signal " + std::to_string(r.signal) + "): " + r.err);
    return r.out;
}

// Both readers find frame k under the same name, k.rgba, in the scratch directory, which must
// still exist when this is called.
std::vector<std::uint8_t> FrameBytes(const TempDir& dir, std::size_t k) {
    const std::vector<unsigned char> bytes = ReadFileBytes(dir / (std::to_string(k) + ".rgba"));
    return {bytes.begin(), bytes.end()};
}

// Disposal methods as ImageMagick names them.
int DisposalNumber(const std::string& name) {
    // The numbers are those of the disposal field in a GIF's graphic control extension. An unknown
    // name throws instead of passing for 0.
    if (name == "Undefined") return 0;
    if (name == "None") return 1;
    if (name == "Background") return 2;
    if (name == "Previous") return 3;
    throw std::runtime_error("ImageMagick: unknown disposal " + name);
}

// Pillow's modes for greyscale deeper than 8 bits, which the script writes as samples.
bool WideGrey(const std::string& mode) { return mode == "I" || mode == "I;16" || mode == "I;16B"; }

}  // namespace

// The first word of each printed line selects what the rest means, and lines with other words are
// skipped. The scratch directory is a local, so the files in it last until they have been read
// here.
ReadImage ReadWithPillow(const std::string& path) {
    const TempDir dir;
    std::istringstream lines(
        Run(BRENMOOR_TEST_PYTHON, {BRENMOOR_PILLOW_SCRIPT, path, dir.path()}, dir));
    ReadImage image;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "size") {
            words >> image.width >> image.height;
        } else if (what == "mode") {
            words >> image.mode;
        } else if (what == "loop") {
            words >> image.loop;
        } else if (what == "transparency") {
            words >> image.transparency;
        } else if (what == "text") {
            std::string key, value;
            words >> key;
            // The key is one word and the value the rest of the line: "text Title two words" gives
            // the key "Title" and the value "two words".
            std::getline(words >> std::ws, value);
            image.text.emplace_back(key, value);
        } else if (what == "frame") {
            std::size_t k = 0;
            int duration = -1;
            ReadFrame frame;
            std::string label;
            // label only swallows the words between the numbers: "frame 0 a 50 b 2" gives frame 0,
            // duration 50 and disposal 2.
            words >> k >> label >> duration >> label >> frame.disposal;
            if (k != image.frames.size()) throw std::runtime_error("Pillow: frames out of order");
            // Turned into hundredths of a second, rounding down: 50 gives 5 and 55 also gives 5. A
            // negative duration leaves the default delay.
            if (duration >= 0) frame.delay = duration / 10;  // milliseconds
            // Depends on the mode line having come before the frame lines, since image.mode
            // decides whether a frame file is read.
            if (!WideGrey(image.mode)) frame.rgba = FrameBytes(dir, k);
            image.frames.push_back(std::move(frame));
        }
    }
    // Wide grey samples come from one file, high byte first: 0x01, 0x2C reads as 300. The frames
    // are dropped, as they carry no pixels in this case.
    if (WideGrey(image.mode)) {
        const std::vector<unsigned char> bytes = ReadFileBytes(dir / "grey");
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            image.grey.push_back(static_cast<std::uint16_t>((bytes[i] << 8) | bytes[i + 1]));
        image.frames.clear();
    }
    return image;
}

// Three runs supply one image: the short listing gives the frames, the long one the loop count,
// and the conversion the pixels.
ReadImage ReadWithImageMagick(const std::string& path) {
    const TempDir dir;
    ReadImage image;
    std::istringstream frames(
        Run(BRENMOOR_IDENTIFY, {"-format", "%s %T %D %w %h %W %H\\n", path}, dir));
    std::string line;
    while (std::getline(frames, line)) {
        std::istringstream words(line);
        std::size_t k = 0;
        int width = 0, height = 0, page_width = 0, page_height = 0;
        std::string disposal;
        ReadFrame frame;
        words >> k >> frame.delay >> disposal >> width >> height >> page_width >> page_height;
        if (k != image.frames.size()) throw std::runtime_error("ImageMagick: frames out of order");
        // ReadImage gets one size for all frames, so a frame that covers only part of the screen
        // is refused rather than misread.
        if (width != page_width || height != page_height)
            throw std::runtime_error("ImageMagick: a frame smaller than the screen");
        frame.disposal = DisposalNumber(disposal);
        image.width = width;
        image.height = height;
        image.frames.push_back(std::move(frame));
    }
    // the loop count, which only the long listing of the first frame gives
    std::istringstream listing(Run(BRENMOOR_IDENTIFY, {"-verbose", path + "[0]"}, dir));
    // Without an "Iterations:" line the loop count keeps its default.
    while (std::getline(listing, line)) {
        std::istringstream words(line);
        std::string label;
        if (words >> label && label == "Iterations:") words >> image.loop;
    }
    // +adjoin writes one file per frame, with %d replaced by its number, and a depth of 8 gives
    // four bytes per pixel.
    Run(BRENMOOR_CONVERT, {path, "+adjoin", "-depth", "8", "rgba:" + dir.path() + "/%d.rgba"}, dir);
    for (std::size_t k = 0; k < image.frames.size(); ++k) image.frames[k].rgba = FrameBytes(dir, k);
    return image;
}

}  // namespace testsupport
