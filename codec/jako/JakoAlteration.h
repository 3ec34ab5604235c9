#pragma once

// The pixel alteration: a page is taken three lines at a time and cut into 3x3 blocks. A block whose pixels lie
// within the distance threshold is flattened to its mean colour; a block with a larger spread is reduced to two
// colours. Either way the line codec then finds runs and reference matches where it found literals.
//
// The record works in place on a window of four lines (the unaltered line above the triple, then the triple),
// each with at least 32 bytes of zero margin before column 0 and 64 pixels less 32 bytes after the line. Four-byte
// pixels are compared as whole pixels and measured per byte (channel); every other size is taken as one byte per
// pixel.

#include <cstdint>
#include <cstdio>

#include "jako/JakoAllocator.h"
#include "jako/JakoRateControl.h"

namespace jako
{

constexpr int kJakoWindowLines = 4;  // the line above, then the triple
constexpr int kJakoMarginPixels = 64;
// A block value: inside one bucket, and a matching block that was left alone.
constexpr std::uint8_t kJakoBucketValue = 0;
constexpr std::uint8_t kJakoMatchingValue = 255;

// Which byte of a four-byte pixel is never altered.
enum class JakoChannelRule : std::int32_t
{
    AlterAll = 0,
    KeepFirst = 1,  // byte 0
    KeepLast = 2,   // byte 3
};

enum class JakoDistanceMeasure : std::int32_t
{
    LargestRange = 0,  // the largest channel range of a block (the re-coder's choice)
    MeanRange = 1,     // the rounded mean of the channel ranges
};

// Moves a whole line for the standalone triple operations; returns the bytes moved.
using JakoLineCallback = std::int32_t (*)(std::uint8_t* line, std::int32_t byteCount, void* user);

// Status of the record; never cleared once set.
constexpr std::int32_t kJakoAlterationReadFailed = -1;
constexpr std::int32_t kJakoAlterationWriteFailed = -2;
constexpr std::int32_t kJakoAlterationNoThreshold = -3;

struct JakoAlteration
{
    std::int32_t width = 0;  // pixels per line
    std::int32_t lineBytes = 0;
    std::int32_t height = 0;
    std::uint32_t stride = 0;  // (width + kJakoMarginPixels) x bytes per pixel
    std::int32_t bytesPerPixel = 0;
    std::int32_t leftMargin = 0;  // pixels; blocks that begin left of it are never altered
    JakoDistanceMeasure distanceMeasure = JakoDistanceMeasure::LargestRange;
    std::int32_t skipMatching = 0;  // 1: blocks whose nine pixels all match a neighbour are left alone
    std::int32_t bucketShift = 0;   // floor(log2) of the threshold before the last change
    JakoAllocator allocator;
    std::int32_t status = 0;
    std::int32_t widthMod3 = 0;
    JakoChannelRule channelRule = JakoChannelRule::AlterAll;
    std::uint32_t keepMask = 0;           // the bytes of a four-byte pixel that the channel rule keeps
    std::uint8_t* ownLines = nullptr;     // standalone use only
    std::uint8_t* lines[5] = {};          // standalone: line above, triple lines 1 to 3, spare line
    std::uint8_t* blockMeans = nullptr;   // per block, bytes per pixel bytes: its mean before it was changed
    std::uint8_t* blockValues = nullptr;  // per block: kJakoMatchingValue, kJakoBucketValue, or its distance
    JakoRateControl* rateControl = nullptr;
    JakoLineCallback reader = nullptr;
    JakoLineCallback writer = nullptr;
    void* readerUser = nullptr;
    void* writerUser = nullptr;
    std::int32_t refitMode = 0;  // set the first time the refit form runs; never cleared
    std::int32_t threshold = 0;
    std::int32_t linesAltered = 0;  // capped at the height
    std::int32_t linesRead = 0;     // standalone use
    std::int32_t linesWritten = 0;  // standalone use
    // Whether every block right of the left margin has come out of the alterations since the threshold was last
    // set of one colour. Flattening such a page again changes no pixel.
    bool everyBlockFlat = true;

    // Null when memory runs out or bytesPerPixel is neither 1 nor 4; what was made is freed. recoderCoefficient
    // selects the rate control's coefficient of the re-coder; ownLines gives the record the five lines of
    // standalone use.
    static JakoAlteration* Create(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                                  std::int32_t threshold, JakoDistanceMeasure distanceMeasure,
                                  std::int32_t skipMatching, bool recoderCoefficient, bool ownLines,
                                  const JakoAllocator& allocator);
    // Accepts null.
    static void Destroy(JakoAlteration* alteration);

    // Also starts a new page: the line counters and the histogram are cleared.
    void SetThreshold(std::int32_t newThreshold, std::int32_t newSkipMatching);
    void SetLeftMargin(std::int32_t byteCount);
    void SetChannelRule(JakoChannelRule rule);

    // Alters the triple of the window once; the refit form flattens within the threshold and leaves the rest.
    void Alter(std::uint8_t* const window[kJakoWindowLines], bool refitForm);
    // Alters the triple that Alter last altered again, flattening its blocks whose value is within `newThreshold`
    // to their means from before the first alteration.
    void Realter(std::uint8_t* const window[kJakoWindowLines], std::int32_t newThreshold);

    // The rate control's next threshold; kJakoNoThreshold or more also sets kJakoAlterationNoThreshold.
    std::int32_t NextThreshold(std::int32_t current, double achieved, double target);

    // Standalone use: lines come from the reader and go to the writer.
    void SetReader(JakoLineCallback callback, void* user);
    void SetWriter(JakoLineCallback callback, void* user);
    // Reads, alters and writes the next triple.
    void ProcessTriple();
    // Writes the last triple again, re-altered at `newThreshold`.
    void RewriteTriple(std::int32_t newThreshold);
    // One line "value,count" per bin, from 255 down to 0.
    void PrintHistogram(std::FILE* file) const;

private:
    void AlterFourByte(std::uint8_t* const window[kJakoWindowLines], std::int32_t limit);
    void AlterOneByte(std::uint8_t* const window[kJakoWindowLines], std::int32_t limit);
    void RefitFourByte(std::uint8_t* const window[kJakoWindowLines], std::int32_t limit);
    void RefitOneByte(std::uint8_t* const window[kJakoWindowLines], std::int32_t limit);
    void CompleteLastBlock(std::uint8_t* const window[kJakoWindowLines]) const;
    int CompletedWidth() const;  // the width taken up to a whole block
    void ClearCompletion(std::uint8_t* const window[kJakoWindowLines]) const;
    void AdvanceLinesAltered();
    bool WriteTriple();
};

}  // namespace jako
