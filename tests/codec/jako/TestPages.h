// Pages for the re-coder's tests, and the page encoder's codec parameters to code and decode them with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jako/Jako.h"

namespace jako::test
{

constexpr int kCmykBytes = 4;
constexpr int kPlaneStreams = 5;
using Planes = std::array<std::string, kPlaneStreams>;

struct ContextDeleter
{
    void operator()(JakoContext* context) const { Jako_destruct(context); }
};
// A re-coder context that is destroyed with its owner.
using ContextPtr = std::unique_ptr<JakoContext, ContextDeleter>;

// Smooth colours with uniform noise of the given amplitude on every channel.
std::vector<std::uint8_t> NoisyPage(int width, int height, int amplitude, unsigned seed);
// Ink and paper in alternate pixels.
std::vector<std::uint8_t> Checkerboard(int width, int height);
// Bare paper with single black pixels scattered over it, none two in one 3x3 block.
std::vector<std::uint8_t> DotsOnPaper(int width, int height);
// A printed text page in miniature: black strokes and, apart from them, strokes of one spot colour on bare paper,
// their edges at every offset to the 3x3 blocks. No block holds more than two of the three colours, and any two
// differ by more than the coarsest level's threshold in some channel.
std::vector<std::uint8_t> TextLikePage(int width, int height);

// The page coded by the five-plane page encoder.
Planes EncodePage(const std::vector<std::uint8_t>& pixels, int width, int height);
// Codes with the page encoder's parameters but one code stream (all of it in plane 0), or with four references.
Planes EncodeWith(const std::vector<std::uint8_t>& pixels, int width, int height, bool separateStreams,
                  bool fifthReference);
std::uint64_t TotalSize(const Planes& planes);

// Decodes with the page encoder's parameters; empty when the codec reports an error.
std::vector<std::uint8_t> DecodePage(const Planes& planes, int width, int height, bool separateStreams = true,
                                     bool fifthReference = true);

struct PixelError
{
    double meanAbsolute = 0.0;  // per channel value
    int largest = 0;
    double shareBeyondLevel0 = 0.0;  // of the channel values, off by more than the first level's threshold (32)
};
PixelError Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// A plane read through the re-coder's read callback; counts the calls.
struct PlaneReader
{
    const std::string* data = nullptr;
    std::size_t position = 0;
    std::size_t reads = 0;

    static std::int32_t Read(std::uint8_t** destination, std::int32_t count, void* user);
};

// The re-coder's write callback into a std::string.
std::int32_t AppendPlane(const std::uint8_t* data, std::int32_t count, void* user);

// Runs passes of a context over coded planes, each from the start of the page; the four encoders share five output
// planes, as in the page wrapper.
class PassRunner
{
public:
    explicit PassRunner(Planes input);
    std::int32_t Pass(JakoContext* context);
    std::size_t Reads(int stream) const { return m_readers[stream].reads; }

    Planes output;

private:
    Planes m_input;
    PlaneReader m_readers[kPlaneStreams];
};

}  // namespace jako::test
