// The block loops of the alteration: the normal and the refit form, for four-byte and for one-byte pixels, and the
// re-alteration of a triple at a higher threshold.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "jako/JakoAlteration.h"

namespace jako
{
namespace
{

constexpr int kBlockSide = 3;
constexpr int kBlockPixels = 9;
constexpr int kChannels = 4;
constexpr int kBitsPerChannel = 8;
constexpr int kChannelMax = 0xFF;
constexpr int kNoChannel = -1;

// --- pixels of a line: four bytes read as one value, byte 0 lowest, or one byte

std::uint32_t LoadFour(const std::uint8_t* line, int x)
{
    const std::uint8_t* p = line + static_cast<std::ptrdiff_t>(x) * kChannels;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void StoreFour(std::uint8_t* line, int x, std::uint32_t pixel)
{
    std::uint8_t* p = line + static_cast<std::ptrdiff_t>(x) * kChannels;
    for (int c = 0; c < kChannels; ++c)
    {
        p[c] = static_cast<std::uint8_t>(pixel >> (kBitsPerChannel * c));
    }
}

int ChannelOf(std::uint32_t pixel, int c)
{
    return static_cast<int>((pixel >> (kBitsPerChannel * c)) & kChannelMax);
}

std::uint32_t PixelOf(const int (&channels)[kChannels])
{
    std::uint32_t pixel = 0;
    for (int c = 0; c < kChannels; ++c)
    {
        pixel |= static_cast<std::uint32_t>(channels[c] & kChannelMax) << (kBitsPerChannel * c);
    }
    return pixel;
}

template <class Pixel>
Pixel Load(const std::uint8_t* line, int x)
{
    if constexpr (sizeof(Pixel) == kChannels)
    {
        return LoadFour(line, x);
    }
    else
    {
        return line[x];
    }
}

template <class Pixel>
void Store(std::uint8_t* line, int x, Pixel pixel)
{
    if constexpr (sizeof(Pixel) == kChannels)
    {
        StoreFour(line, x, pixel);
    }
    else
    {
        line[x] = pixel;
    }
}

// A block's nine pixels in column order: (line 1, x), (line 2, x), (line 3, x), (line 1, x + 1), ...
template <class Pixel>
struct Block
{
    Pixel pixels[kBlockPixels];

    void LoadFrom(std::uint8_t* const window[kJakoWindowLines], int x)
    {
        for (int column = 0; column < kBlockSide; ++column)
        {
            for (int row = 0; row < kBlockSide; ++row)
            {
                pixels[column * kBlockSide + row] = Load<Pixel>(window[row + 1], x + column);
            }
        }
    }

    void StoreTo(std::uint8_t* const window[kJakoWindowLines], int x) const
    {
        for (int column = 0; column < kBlockSide; ++column)
        {
            for (int row = 0; row < kBlockSide; ++row)
            {
                Store<Pixel>(window[row + 1], x + column, pixels[column * kBlockSide + row]);
            }
        }
    }
};

// How many of the block's pixels equal one of the five pixels the line codec predicts from: the one to the left,
// and those of the line above at x - 1, x, x + 1 and x + 2. `clear` masks out the bytes that are kept.
template <class Pixel>
int MatchCount(std::uint8_t* const window[kJakoWindowLines], int x, Pixel clear)
{
    int count = 0;
    for (int column = 0; column < kBlockSide; ++column)
    {
        const int cx = x + column;
        for (int row = 1; row <= kBlockSide; ++row)
        {
            const std::uint8_t* line = window[row];
            const std::uint8_t* above = window[row - 1];
            const Pixel pixel = static_cast<Pixel>(Load<Pixel>(line, cx) & clear);
            const auto same = [&](const std::uint8_t* neighbourLine, int nx)
            { return static_cast<Pixel>(Load<Pixel>(neighbourLine, nx) & clear) == pixel; };
            if (same(line, cx - 1) || same(above, cx - 1) || same(above, cx) || same(above, cx + 1) ||
                same(above, cx + 2))
            {
                ++count;
            }
        }
    }
    return count;
}

// --- four-byte statistics

struct FourByteStats
{
    int minimum[kChannels];
    int maximum[kChannels];
    int sum[kChannels];
};

// The four channels of a pixel in four 16-bit lanes, channel c in lane c: the nine pixels' sums fit a lane, and the
// lanes are compared all at once.
std::uint64_t Lanes(std::uint32_t pixel)
{
    const std::uint64_t p = pixel;
    return (p & 0xFFu) | ((p & 0xFF00u) << 8) | ((p & 0xFF0000u) << 16) | ((p & 0xFF000000u) << 24);
}

// Lanes of a that are not below those of b, as all ones.
std::uint64_t NotBelow(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t kLaneTops = 0x8000800080008000u;
    constexpr int kLaneTopBit = 15;
    constexpr std::uint64_t kLaneOnes = 0xFFFF;
    // The lanes hold at most 0xFF, so no lane borrows from the next.
    return ((((a | kLaneTops) - b) & kLaneTops) >> kLaneTopBit) * kLaneOnes;
}

int Lane(std::uint64_t lanes, int c)
{
    constexpr int kLaneBits = 16;
    constexpr std::uint64_t kLaneOnes = 0xFFFF;
    return static_cast<int>((lanes >> (kLaneBits * c)) & kLaneOnes);
}

FourByteStats StatsOf(const Block<std::uint32_t>& block, int keptChannel)
{
    std::uint64_t minimum = Lanes(block.pixels[0]);
    std::uint64_t maximum = minimum;
    std::uint64_t sum = minimum;
    for (int i = 1; i < kBlockPixels; ++i)
    {
        const std::uint64_t pixel = Lanes(block.pixels[i]);
        const std::uint64_t above = NotBelow(pixel, maximum);
        maximum = (pixel & above) | (maximum & ~above);
        const std::uint64_t below = NotBelow(minimum, pixel);
        minimum = (pixel & below) | (minimum & ~below);
        sum += pixel;
    }
    FourByteStats stats{};
    for (int c = 0; c < kChannels; ++c)
    {
        if (c != keptChannel)
        {
            stats.minimum[c] = Lane(minimum, c);
            stats.maximum[c] = Lane(maximum, c);
            stats.sum[c] = Lane(sum, c);
        }
    }
    return stats;
}

// The first column from `from` on, below `to`, whose pixel in the line is not `pixel`; eight pixels are compared at
// a time, then two, then one.
int EndOfRun(const std::uint8_t* line, int from, int to, std::uint32_t pixel)
{
    constexpr int kWords = 4;
    constexpr int kPixelsPerWord = 2;
    const std::uint64_t pair = (static_cast<std::uint64_t>(pixel) << (kBitsPerChannel * kChannels)) | pixel;
    int x = from;
    for (; x + kWords * kPixelsPerWord <= to; x += kWords * kPixelsPerWord)
    {
        std::uint64_t words[kWords];
        std::memcpy(words, line + static_cast<std::ptrdiff_t>(x) * kChannels, sizeof words);
        if (((words[0] ^ pair) | (words[1] ^ pair) | (words[2] ^ pair) | (words[3] ^ pair)) != 0)
        {
            break;
        }
    }
    for (; x + kPixelsPerWord <= to; x += kPixelsPerWord)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, line + static_cast<std::ptrdiff_t>(x) * kChannels, sizeof word);
        if (word != pair)
        {
            break;
        }
    }
    while (x < to && LoadFour(line, x) == pixel)
    {
        ++x;
    }
    return x;
}

// Runs of one colour in the window's lines, found as the blocks of a triple are visited from left to right: each
// line is scanned once per run, however many blocks look into it.
class OneColourRuns
{
public:
    explicit OneColourRuns(int end) : m_end(end) {}

    // How many whole blocks from column x on hold the colour of the pixel at (line 1, x) in window lines
    // firstLine to 3. Columns only grow from one call to the next.
    int Blocks(std::uint8_t* const window[kJakoWindowLines], int firstLine, int x)
    {
        const std::uint32_t pixel = LoadFour(window[1], x);
        int runEnd = m_end;
        // Line 1 first, as it gives the colour; the line above last.
        for (int i = 0; i < kJakoWindowLines - firstLine; ++i)
        {
            const int line = i < kBlockSide ? i + 1 : 0;
            runEnd = std::min(runEnd, RunEnd(window[line], line, x, pixel));
            if (runEnd < x + kBlockSide)
            {
                return 0;
            }
        }
        return (runEnd - x) / kBlockSide;
    }

private:
    struct Run
    {
        int end = -1;
        std::uint32_t pixel = 0;
    };

    int RunEnd(const std::uint8_t* data, int line, int x, std::uint32_t pixel)
    {
        Run& run = m_runs[line];
        if (x < run.end && run.pixel == pixel)
        {
            return run.end;
        }
        if (LoadFour(data, x) != pixel)
        {
            return x;
        }
        run = {EndOfRun(data, x, m_end, pixel), pixel};
        return run.end;
    }

    int m_end;
    Run m_runs[kJakoWindowLines];
};

bool IsOneColour(const Block<std::uint32_t>& block)
{
    return std::all_of(std::begin(block.pixels) + 1, std::end(block.pixels),
                       [&](std::uint32_t pixel) { return pixel == block.pixels[0]; });
}

// Rounded means; the kept channel is 0.
std::uint32_t MeanOf(const FourByteStats& stats)
{
    int means[kChannels];
    for (int c = 0; c < kChannels; ++c)
    {
        means[c] = (stats.sum[c] + kBlockPixels / 2) / kBlockPixels;
    }
    return PixelOf(means);
}

// Every altered channel of the nine pixels falls into one bucket of 2^shift values.
bool InOneBucket(const FourByteStats& stats, int shift)
{
    for (int c = 0; c < kChannels; ++c)
    {
        if ((stats.minimum[c] >> shift) != (stats.maximum[c] >> shift))
        {
            return false;
        }
    }
    return true;
}

int DistanceOf(const FourByteStats& stats, JakoDistanceMeasure measure, int keptChannel)
{
    int largest = 0;
    int sum = 0;
    for (int c = 0; c < kChannels; ++c)
    {
        const int range = stats.maximum[c] - stats.minimum[c];
        largest = std::max(largest, range);
        sum += range;
    }
    if (measure == JakoDistanceMeasure::LargestRange)
    {
        return largest;
    }
    const int channels = keptChannel == kNoChannel ? kChannels : kChannels - 1;
    return (sum + channels / 2) / channels;
}

void Flatten(Block<std::uint32_t>& block, std::uint32_t mean, std::uint32_t keepMask)
{
    for (std::uint32_t& pixel : block.pixels)
    {
        pixel = (pixel & keepMask) + mean;
    }
}

int LargestChannelDifference(std::uint32_t a, std::uint32_t b, int keptChannel)
{
    int largest = 0;
    for (int c = 0; c < kChannels; ++c)
    {
        if (c != keptChannel)
        {
            largest = std::max(largest, std::abs(ChannelOf(a, c) - ChannelOf(b, c)));
        }
    }
    return largest;
}

// Puts each pixel on the upper side (true) when its projection on the axis through the centre is positive.
int Classify(const Block<std::uint32_t>& block, const int (&centre)[kChannels], const int (&axis)[kChannels],
             bool (&upper)[kBlockPixels])
{
    int uppers = 0;
    for (int i = 0; i < kBlockPixels; ++i)
    {
        int projection = 0;
        for (int c = 0; c < kChannels; ++c)
        {
            projection += (ChannelOf(block.pixels[i], c) - centre[c]) * axis[c];
        }
        upper[i] = projection > 0;
        uppers += upper[i] ? 1 : 0;
    }
    return uppers;
}

// Reduces a block with a large spread to two colours: the pixels are split across the axis from its smallest to
// its largest channel values, or, when that leaves one side empty, across the axis between the two pixels that lie
// farthest apart (the first such pair in block order).
void SplitIntoTwoColours(Block<std::uint32_t>& block, const FourByteStats& stats, std::uint32_t mean,
                         std::uint32_t keepMask, int keptChannel, bool refitMode, int limit)
{
    int centre[kChannels];
    int axis[kChannels];
    for (int c = 0; c < kChannels; ++c)
    {
        centre[c] = (stats.maximum[c] + stats.minimum[c] + 1) / 2;
        axis[c] = stats.maximum[c] - stats.minimum[c];
    }
    bool upper[kBlockPixels];
    int uppers = Classify(block, centre, axis, upper);
    if (uppers == 0 || uppers == kBlockPixels)
    {
        int first = 0;
        int second = 1;
        int farthest = -1;
        for (int i = 0; i < kBlockPixels; ++i)
        {
            for (int j = i + 1; j < kBlockPixels; ++j)
            {
                const int distance = LargestChannelDifference(block.pixels[i], block.pixels[j], keptChannel);
                if (distance > farthest)
                {
                    farthest = distance;
                    first = i;
                    second = j;
                }
            }
        }
        for (int c = 0; c < kChannels; ++c)
        {
            const int a = c == keptChannel ? 0 : ChannelOf(block.pixels[first], c);
            const int b = c == keptChannel ? 0 : ChannelOf(block.pixels[second], c);
            centre[c] = (a + b + 1) / 2;
            axis[c] = a - b;
        }
        Classify(block, centre, axis, upper);
    }

    int sums[2][kChannels] = {};
    int counts[2] = {};
    for (int i = 0; i < kBlockPixels; ++i)
    {
        const int side = upper[i] ? 1 : 0;
        ++counts[side];
        for (int c = 0; c < kChannels; ++c)
        {
            sums[side][c] += c == keptChannel ? 0 : ChannelOf(block.pixels[i], c);
        }
    }
    std::uint32_t colours[2];
    for (int side = 0; side < 2; ++side)
    {
        int channels[kChannels] = {};
        if (counts[side] > 0)
        {
            for (int c = 0; c < kChannels; ++c)
            {
                channels[c] = (sums[side][c] + counts[side] / 2) / counts[side];
            }
        }
        colours[side] = PixelOf(channels);
    }
    // A refit has shown that close colours cost more than they keep: such a block is better flat.
    if (refitMode && LargestChannelDifference(colours[0], colours[1], keptChannel) <= limit)
    {
        Flatten(block, mean, keepMask);
        return;
    }
    for (int i = 0; i < kBlockPixels; ++i)
    {
        block.pixels[i] = (block.pixels[i] & keepMask) | (colours[upper[i] ? 1 : 0] & ~keepMask);
    }
}

int KeptChannelOf(JakoChannelRule rule)
{
    switch (rule)
    {
        case JakoChannelRule::KeepFirst:
            return 0;
        case JakoChannelRule::KeepLast:
            return kChannels - 1;
        case JakoChannelRule::AlterAll:
            break;
    }
    return kNoChannel;
}

// --- one-byte statistics

struct OneByteStats
{
    int minimum;
    int maximum;
    int sum;
};

OneByteStats StatsOf(const Block<std::uint8_t>& block)
{
    OneByteStats stats{kChannelMax, 0, 0};
    for (std::uint8_t pixel : block.pixels)
    {
        stats.minimum = std::min<int>(stats.minimum, pixel);
        stats.maximum = std::max<int>(stats.maximum, pixel);
        stats.sum += pixel;
    }
    return stats;
}

// With one-byte pixels a shift of 0 makes no buckets: such blocks are judged by their distance alone.
bool InOneBucket(const OneByteStats& stats, int shift)
{
    return shift != 0 && (stats.minimum >> shift) == (stats.maximum >> shift);
}

void Flatten(Block<std::uint8_t>& block, int mean)
{
    for (std::uint8_t& pixel : block.pixels)
    {
        pixel = static_cast<std::uint8_t>(mean);
    }
}

// Pixels at or below the mean form the lower group. A block whose distance exceeds 4 always has pixels on both
// sides, so neither group is empty for the thresholds the re-coder uses.
void SplitIntoTwoColours(Block<std::uint8_t>& block, int mean, bool refitMode, int limit)
{
    int sums[2] = {};
    int counts[2] = {};
    for (std::uint8_t pixel : block.pixels)
    {
        const int side = pixel > mean ? 1 : 0;
        sums[side] += pixel;
        ++counts[side];
    }
    int colours[2];
    for (int side = 0; side < 2; ++side)
    {
        colours[side] = counts[side] > 0 ? (sums[side] + counts[side] / 2) / counts[side] : 0;
    }
    if (refitMode && colours[1] - colours[0] <= limit)
    {
        Flatten(block, mean);
        return;
    }
    for (std::uint8_t& pixel : block.pixels)
    {
        pixel = static_cast<std::uint8_t>(colours[pixel > mean ? 1 : 0]);
    }
}

// Matching statuses in the normal form are taken before the blocks to their left change, so that every block is
// judged against the page as it was decoded.
class MatchPipeline
{
public:
    explicit MatchPipeline(bool active) : m_active(active) {}

    // Block 0's status, taken before the last block is completed.
    template <class Pixel>
    void Prime(std::uint8_t* const window[kJakoWindowLines], Pixel clear)
    {
        if (m_active)
        {
            m_status = MatchCount<Pixel>(window, 0, clear);
            m_valid = true;
        }
    }

    // A block left of the margin breaks the pipeline: the first block right of it takes its status there.
    void Break() { m_valid = false; }

    // Whether the block at x matches; also takes the status of the next block before this one changes.
    template <class Pixel>
    bool Matches(std::uint8_t* const window[kJakoWindowLines], int x, int width, Pixel clear)
    {
        if (!m_valid)
        {
            m_status = MatchCount<Pixel>(window, x, clear);
        }
        const bool matches = m_status == kBlockPixels;
        m_valid = x + kBlockSide < width;
        if (m_valid)
        {
            m_status = MatchCount<Pixel>(window, x + kBlockSide, clear);
        }
        return matches;
    }

private:
    bool m_active;
    bool m_valid = false;
    int m_status = 0;
};

}  // namespace

void JakoAlteration::CompleteLastBlock(std::uint8_t* const window[kJakoWindowLines]) const
{
    if (widthMod3 == 0 || width <= 0)
    {
        return;
    }
    const int end = width + kBlockSide - widthMod3;
    for (int line = 0; line < kJakoWindowLines; ++line)
    {
        if (bytesPerPixel == kChannels)
        {
            const std::uint32_t last = LoadFour(window[line], width - 1);
            for (int x = width; x < end; ++x)
            {
                StoreFour(window[line], x, last);
            }
        }
        else
        {
            const std::uint8_t last = window[line][width - 1];
            for (int x = width; x < end; ++x)
            {
                window[line][x] = last;
            }
        }
    }
}

int JakoAlteration::CompletedWidth() const
{
    return widthMod3 == 0 ? width : width + kBlockSide - widthMod3;
}

void JakoAlteration::ClearCompletion(std::uint8_t* const window[kJakoWindowLines]) const
{
    if (widthMod3 == 0 || width <= 0)
    {
        return;
    }
    const int pixelSize = bytesPerPixel == kChannels ? kChannels : 1;
    const int end = width + kBlockSide - widthMod3;
    for (int line = 0; line < kJakoWindowLines; ++line)
    {
        for (int offset = width * pixelSize; offset < end * pixelSize; ++offset)
        {
            window[line][offset] = 0;
        }
    }
}

void JakoAlteration::AdvanceLinesAltered()
{
    linesAltered = std::min(linesAltered + kBlockSide, height);
}

void JakoAlteration::Alter(std::uint8_t* const window[kJakoWindowLines], bool refitForm)
{
    const std::int32_t limit = std::max(threshold, 1);
    if (refitForm)
    {
        refitMode = 1;
    }
    if (bytesPerPixel == kChannels)
    {
        refitForm ? RefitFourByte(window, limit) : AlterFourByte(window, limit);
    }
    else
    {
        refitForm ? RefitOneByte(window, limit) : AlterOneByte(window, limit);
    }
    ClearCompletion(window);
    AdvanceLinesAltered();
}

void JakoAlteration::AlterFourByte(std::uint8_t* const window[kJakoWindowLines], std::int32_t limit)
{
    const int keptChannel = KeptChannelOf(channelRule);
    const std::uint32_t clear = ~keepMask;
    MatchPipeline pipeline(skipMatching != 0);
    pipeline.Prime<std::uint32_t>(window, clear);
    CompleteLastBlock(window);
    OneColourRuns runs(CompletedWidth());
    for (int x = 0; x < width; x += kBlockSide)
    {
        const int b = x / kBlockSide;
        Block<std::uint32_t> block{};
        block.LoadFrom(window, x);
        // A block of one colour, as most of a page's paper is, is its own mean, lies in one bucket and is left as
        // it is by flattening: only its mean, its value and its count are recorded.
        const bool oneColour = IsOneColour(block);
        if (oneColour && x >= leftMargin)
        {
            // Blocks of one colour under a line above of that colour match their neighbours: record them all at
            // once. The next block's match is then taken where it stands, which is as the page was decoded, since
            // these blocks do not change.
            const int blocks = runs.Blocks(window, 0, x);
            if (blocks > 0)
            {
                std::uint8_t mean[kChannels];
                StoreFour(mean, 0, block.pixels[0] & clear);
                const std::uint8_t value = skipMatching != 0 ? kJakoMatchingValue : kJakoBucketValue;
                for (int i = 0; i < blocks; ++i)
                {
                    std::memcpy(blockMeans + static_cast<std::ptrdiff_t>(b + i) * kChannels, mean, sizeof mean);
                }
                std::memset(blockValues + b, value, static_cast<std::size_t>(blocks));
                rateControl->histogram[value] += static_cast<std::uint32_t>(blocks);
                pipeline.Break();
                x += (blocks - 1) * kBlockSide;
                continue;
            }
        }
        const FourByteStats stats = oneColour ? FourByteStats{} : StatsOf(block, keptChannel);
        const std::uint32_t mean = oneColour ? block.pixels[0] & clear : MeanOf(stats);
        StoreFour(blockMeans, b, mean);
        if (x < leftMargin)
        {
            pipeline.Break();
            continue;
        }
        if (skipMatching != 0 && pipeline.Matches<std::uint32_t>(window, x, width, clear))
        {
            blockValues[b] = kJakoMatchingValue;
            ++rateControl->histogram[kJakoMatchingValue];
            everyBlockFlat = everyBlockFlat && oneColour;
            continue;
        }
        if (oneColour)
        {
            blockValues[b] = kJakoBucketValue;
            ++rateControl->histogram[kJakoBucketValue];
            continue;
        }
        const int value =
            InOneBucket(stats, bucketShift) ? kJakoBucketValue : DistanceOf(stats, distanceMeasure, keptChannel);
        blockValues[b] = static_cast<std::uint8_t>(value);
        if (value <= limit)
        {
            Flatten(block, mean, keepMask);
            everyBlockFlat = everyBlockFlat && keepMask == 0;
        }
        else
        {
            SplitIntoTwoColours(block, stats, mean, keepMask, keptChannel, refitMode != 0, limit);
            everyBlockFlat = false;
        }
        block.StoreTo(window, x);
        ++rateControl->histogram[value];
    }
}

void JakoAlteration::AlterOneByte(std::uint8_t* const window[kJakoWindowLines], std::int32_t limit)
{
    constexpr std::uint8_t kAllBits = 0xFF;
    MatchPipeline pipeline(skipMatching != 0);
    pipeline.Prime<std::uint8_t>(window, kAllBits);
    CompleteLastBlock(window);
    for (int x = 0; x < width; x += kBlockSide)
    {
        const int b = x / kBlockSide;
        Block<std::uint8_t> block{};
        block.LoadFrom(window, x);
        const OneByteStats stats = StatsOf(block);
        const int mean = (stats.sum + kBlockPixels / 2) / kBlockPixels;
        blockMeans[b] = static_cast<std::uint8_t>(mean);
        if (x < leftMargin)
        {
            pipeline.Break();
            continue;
        }
        if (skipMatching != 0 && pipeline.Matches<std::uint8_t>(window, x, width, kAllBits))
        {
            blockValues[b] = kJakoMatchingValue;
            ++rateControl->histogram[kJakoMatchingValue];
            everyBlockFlat = everyBlockFlat && stats.minimum == stats.maximum;
            continue;
        }
        const int value = InOneBucket(stats, bucketShift) ? kJakoBucketValue : stats.maximum - stats.minimum;
        blockValues[b] = static_cast<std::uint8_t>(value);
        if (value <= limit)
        {
            Flatten(block, mean);
        }
        else
        {
            SplitIntoTwoColours(block, mean, refitMode != 0, limit);
            everyBlockFlat = false;
        }
        block.StoreTo(window, x);
        ++rateControl->histogram[value];
    }
}

// The refit form judges each block as it stands, after the block to its left has changed, and records nothing.
void JakoAlteration::RefitFourByte(std::uint8_t* const window[kJakoWindowLines], std::int32_t limit)
{
    const int keptChannel = KeptChannelOf(channelRule);
    const std::uint32_t clear = ~keepMask;
    CompleteLastBlock(window);
    OneColourRuns runs(CompletedWidth());
    for (int x = 0; x < width; x += kBlockSide)
    {
        if (x < leftMargin)
        {
            continue;
        }
        Block<std::uint32_t> block{};
        block.LoadFrom(window, x);
        // A block of one colour has distance 0 and stays, whether it matches its neighbours or not, and so do the
        // blocks of that colour after it.
        if (IsOneColour(block))
        {
            x += (runs.Blocks(window, 1, x) - 1) * kBlockSide;
            continue;
        }
        // The block is not of one colour: it stays so unless it is flattened.
        if (skipMatching != 0 && MatchCount<std::uint32_t>(window, x, clear) == kBlockPixels)
        {
            everyBlockFlat = false;
            continue;
        }
        const FourByteStats stats = StatsOf(block, keptChannel);
        if (InOneBucket(stats, bucketShift))
        {
            if (DistanceOf(stats, JakoDistanceMeasure::LargestRange, keptChannel) == 0)
            {
                everyBlockFlat = false;
                continue;
            }
        }
        else
        {
            const int distance = DistanceOf(stats, distanceMeasure, keptChannel);
            if (distance == 0 || distance > limit)
            {
                everyBlockFlat = false;
                continue;
            }
        }
        Flatten(block, MeanOf(stats), keepMask);
        block.StoreTo(window, x);
        everyBlockFlat = everyBlockFlat && keepMask == 0;
    }
}

void JakoAlteration::RefitOneByte(std::uint8_t* const window[kJakoWindowLines], std::int32_t limit)
{
    constexpr std::uint8_t kAllBits = 0xFF;
    CompleteLastBlock(window);
    for (int x = 0; x < width; x += kBlockSide)
    {
        if (x < leftMargin)
        {
            continue;
        }
        Block<std::uint8_t> block{};
        block.LoadFrom(window, x);
        const OneByteStats stats = StatsOf(block);
        if (skipMatching != 0 && MatchCount<std::uint8_t>(window, x, kAllBits) == kBlockPixels)
        {
            everyBlockFlat = everyBlockFlat && stats.minimum == stats.maximum;
            continue;
        }
        if (!InOneBucket(stats, bucketShift))
        {
            const int distance = stats.maximum - stats.minimum;
            if (distance == 0 || distance > limit)
            {
                everyBlockFlat = everyBlockFlat && distance == 0;
                continue;
            }
        }
        Flatten(block, (stats.sum + kBlockPixels / 2) / kBlockPixels);
        block.StoreTo(window, x);
    }
}

void JakoAlteration::Realter(std::uint8_t* const window[kJakoWindowLines], std::int32_t newThreshold)
{
    // The same triple again: go back by the lines it covered.
    linesAltered -= ((linesAltered - 1) % kBlockSide) + 1;
    for (int x = 0; x < width; x += kBlockSide)
    {
        const int b = x / kBlockSide;
        const int value = blockValues[b];
        if (value == kJakoBucketValue || value == kJakoMatchingValue || value > newThreshold)
        {
            continue;
        }
        if (bytesPerPixel == kChannels)
        {
            Block<std::uint32_t> block{};
            block.LoadFrom(window, x);
            Flatten(block, LoadFour(blockMeans, b), keepMask);
            block.StoreTo(window, x);
        }
        else
        {
            Block<std::uint8_t> block{};
            Flatten(block, blockMeans[b]);
            block.StoreTo(window, x);
        }
        blockValues[b] = kJakoBucketValue;
    }
    ClearCompletion(window);
    AdvanceLinesAltered();
}

}  // namespace jako
