// The alteration record: creation, thresholds, the rate-control step and the standalone triple operations. The
// block loops are in BlockAlteration.cpp.

#include "jako/JakoAlteration.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace jako
{
namespace
{

constexpr int kFourBytes = 4;
constexpr int kOneByte = 1;
constexpr int kTripleLines = 3;
constexpr int kStandaloneLines = 5;
constexpr int kSpareLine = 4;
// The standalone lines keep this many pixels of zero margin before column 0.
constexpr int kStandaloneLeftPixels = 32;

// The number of right shifts that leave a non-zero value: 0 for 1 (and for anything below).
std::int32_t FloorLog2(std::int32_t value)
{
    std::int32_t shifts = 0;
    // 58 goes through 29, 14, 7 and 3 to 1, so the result is 5, the same as for 32.
    while (value > 1)
    {
        value >>= 1;
        ++shifts;
    }
    return shifts;
}

}  // namespace

// Returns null for a pixel size other than 1 or 4 bytes, a negative size or lack of memory.
// Without ownLines the record has no line buffers, and ProcessTriple and RewriteTriple return at
// once.
JakoAlteration* JakoAlteration::Create(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                                       std::int32_t threshold, JakoDistanceMeasure distanceMeasure,
                                       std::int32_t skipMatching, bool recoderCoefficient, bool ownLines,
                                       const JakoAllocator& allocator)
{
    if ((bytesPerPixel != kFourBytes && bytesPerPixel != kOneByte) || width < 0 || height < 0)
    {
        return nullptr;
    }
    JakoAlteration* alteration = allocator.Create<JakoAlteration>();
    if (alteration == nullptr)
    {
        return nullptr;
    }
    JakoAlteration& a = *alteration;
    a.allocator = allocator;
    a.width = width;
    a.lineBytes = width * bytesPerPixel;
    a.height = height;
    a.stride = static_cast<std::uint32_t>(width + kJakoMarginPixels) * static_cast<std::uint32_t>(bytesPerPixel);
    a.bytesPerPixel = bytesPerPixel;
    a.distanceMeasure = distanceMeasure;
    a.skipMatching = skipMatching;
    a.bucketShift = FloorLog2(threshold);
    a.threshold = threshold;
    a.widthMod3 = width % kTripleLines;

    // The extra block holds the columns left over by the division: width 10 gives 4 blocks.
    const std::size_t blocks = static_cast<std::size_t>(width) / kTripleLines + 1;
    a.blockMeans = static_cast<std::uint8_t*>(allocator.Allocate(blocks * static_cast<std::size_t>(bytesPerPixel)));
    a.blockValues = static_cast<std::uint8_t*>(allocator.Allocate(blocks));
    a.rateControl = allocator.Create<JakoRateControl>();
    if (a.blockMeans == nullptr || a.blockValues == nullptr || a.rateControl == nullptr)
    {
        Destroy(alteration);
        return nullptr;
    }
    std::memset(a.blockMeans, 0, blocks * static_cast<std::size_t>(bytesPerPixel));
    std::memset(a.blockValues, 0, blocks);
    a.rateControl->coefficient = recoderCoefficient ? kJakoRecoderCoefficient : kJakoDefaultCoefficient;

    if (ownLines)
    {
        const std::size_t bytes = static_cast<std::size_t>(a.stride) * kStandaloneLines;
        a.ownLines = static_cast<std::uint8_t*>(allocator.Allocate(bytes));
        if (a.ownLines == nullptr)
        {
            Destroy(alteration);
            return nullptr;
        }
        std::memset(a.ownLines, 0, bytes);
        for (int line = 0; line < kStandaloneLines; ++line)
        {
            // Each line starts 32 pixels into its stride, so kJakoMarginPixels must be at least
            // 32; with less, the end of the last line would lie beyond the allocation.
            a.lines[line] = a.ownLines + static_cast<std::size_t>(a.stride) * static_cast<std::size_t>(line) +
                            static_cast<std::size_t>(kStandaloneLeftPixels * bytesPerPixel);
        }
    }
    return alteration;
}

void JakoAlteration::Destroy(JakoAlteration* alteration)
{
    if (alteration == nullptr)
    {
        return;
    }
    // A copy is needed because the allocator is a member of the record that the last call
    // destroys.
    const JakoAllocator allocator = alteration->allocator;
    allocator.Release(alteration->ownLines);
    allocator.Release(alteration->blockValues);
    allocator.Release(alteration->blockMeans);
    allocator.Destroy(alteration->rateControl);
    allocator.Destroy(alteration);
}

void JakoAlteration::SetThreshold(std::int32_t newThreshold, std::int32_t newSkipMatching)
{
    // The buckets follow the threshold one change late: they are sized by the threshold that was in force.
    bucketShift = FloorLog2(threshold);
    // Must follow the shift above: a record created at 32 and set to 58, then 106, uses shift 5
    // both times, from 32 and then from 58.
    threshold = newThreshold;
    linesRead = 0;
    linesWritten = 0;
    linesAltered = 0;
    everyBlockFlat = true;
    skipMatching = newSkipMatching;
    if (ownLines != nullptr)
    {
        // ProcessTriple permutes the line pointers, so the whole block is cleared rather than one
        // line; the first triple of the new pass then has zeros above it.
        std::memset(ownLines, 0, static_cast<std::size_t>(stride) * kStandaloneLines);
    }
    rateControl->ClearHistogram();
}

void JakoAlteration::SetLeftMargin(std::int32_t byteCount)
{
    // Rounds up to whole pixels: 5 bytes at 4 bytes per pixel give (5 + 3) / 4 = 2.
    leftMargin = byteCount <= 0 ? 0 : (byteCount + bytesPerPixel - 1) / bytesPerPixel;
}

void JakoAlteration::SetChannelRule(JakoChannelRule rule)
{
    constexpr std::uint32_t kFirstByte = 0x000000FFu;
    constexpr std::uint32_t kLastByte = 0xFF000000u;
    channelRule = rule;
    // In a pixel read as a little-endian word, byte 0 is the low eight bits; any other rule gives
    // mask 0, which keeps no bits.
    keepMask = rule == JakoChannelRule::KeepFirst ? kFirstByte : rule == JakoChannelRule::KeepLast ? kLastByte : 0;
}

std::int32_t JakoAlteration::NextThreshold(std::int32_t current, double achieved, double target)
{
    const std::int32_t next = rateControl->NextThreshold(current, achieved, target);
    if (next >= kJakoNoThreshold)
    {
        status = kJakoAlterationNoThreshold;
    }
    return next;
}

void JakoAlteration::SetReader(JakoLineCallback callback, void* user)
{
    reader = callback;
    readerUser = user;
}

void JakoAlteration::SetWriter(JakoLineCallback callback, void* user)
{
    writer = callback;
    writerUser = user;
}

void JakoAlteration::ProcessTriple()
{
    if (ownLines == nullptr || reader == nullptr || writer == nullptr)
    {
        return;
    }
    for (int line = 1; line <= kTripleLines; ++line)
    {
        if (linesRead < height)
        {
            // A short read ends the call before anything is altered or written, and linesRead
            // counts only the lines that arrived whole.
            if (reader(lines[line], lineBytes, readerUser) != lineBytes)
            {
                status = kJakoAlterationReadFailed;
                return;
            }
            ++linesRead;
        }
        else
        {
            // Below the page the last line repeats, so that the last triple is whole.
            std::memcpy(lines[line], lines[line - 1], static_cast<std::size_t>(lineBytes));
        }
    }
    std::swap(lines[0], lines[kSpareLine]);
    std::memcpy(lines[kSpareLine], lines[kTripleLines], static_cast<std::size_t>(lineBytes));
    Alter(lines, false);
    WriteTriple();
}

void JakoAlteration::RewriteTriple(std::int32_t newThreshold)
{
    if (ownLines == nullptr || writer == nullptr || linesAltered == 0)
    {
        return;
    }
    // Takes back the count for the last triple, so that WriteTriple sends it again: 9 altered
    // lines give 8 % 3 + 1 = 3, and 10 give 1. The writer receives those lines a second time.
    linesWritten -= ((linesAltered - 1) % kTripleLines) + 1;
    Realter(lines, newThreshold);
    WriteTriple();
}

bool JakoAlteration::WriteTriple()
{
    // The height test drops the lines repeated below the page: at height 10 the fourth triple
    // writes only its first line.
    for (int line = 1; line <= kTripleLines && linesWritten < height; ++line)
    {
        if (writer(lines[line], lineBytes, writerUser) != lineBytes)
        {
            status = kJakoAlterationWriteFailed;
            return false;
        }
        ++linesWritten;
    }
    return true;
}

void JakoAlteration::PrintHistogram(std::FILE* file) const
{
    // Runs from the highest bin down, empty ones included.
    for (int value = kJakoHistogramBins - 1; value >= 0; --value)
    {
        std::fprintf(file, "%d,%u\n", value, rateControl->histogram[value]);
    }
}

}  // namespace jako
