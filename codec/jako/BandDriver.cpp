// The band driver: one pass of Jako_proc_band decodes the page (or band) line by line, alters it a triple at a time
// and codes it again; the measuring pass also chooses the level.

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "jako/Jako.h"
#include "jako/JakoContext.h"

namespace jako
{
namespace
{

constexpr int kTripleLines = 3;
constexpr int kBitsPerByte = 8;
constexpr int kCoarsestLevel = kJakoLevels - 1;
// The measuring pass puts its choice off while the coarsest level still codes the consumed input to more than this
// share of its size: such a start says little about the rest of the page.
constexpr double kUninformativeShare = 0.4;
constexpr double kDecisionStepShare = 0.05;
// The level must fit this share of the budget, for the part of the page it has seen.
constexpr double kBudgetMargin = 0.85;
// From this threshold on every block is flattened and the budget is not tested.
constexpr std::int32_t kNoBudgetTestThreshold = 256;

struct PassIo
{
    JakoReadCallback read;
    void* const* inputs;
    JakoWriteCallback write;
    void* const (*outputs)[kJakoStreams];
    void* user;
};

std::size_t LineBytes(const JakoContext& c)
{
    return static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.bytesPerPixel);
}

// Reads the next line into its place in the triple; below the page the last line repeats.
bool ReadLine(JakoContext& c, bool& firstLine)
{
    const int i = c.linesRead % kTripleLines;
    std::uint8_t* line = c.window[i + 1];
    if (c.linesRead >= c.height)
    {
        std::memcpy(line, c.window[i], LineBytes(c));
        return true;
    }
    const std::int32_t result =
        firstLine ? c.backEnd.decode_first_line(c.decoder, line) : c.backEnd.decode_line(c.decoder, line, c.window[i]);
    firstLine = false;
    return result == 0;
}

// Codes the lines of the triple that lie on the page with one encoder. The encoder's last line stands in the
// line-above slot meanwhile, as the reference of the triple's first line. realterThreshold > 0 first re-alters the
// triple for that encoder's level.
bool EncodeTriple(JakoContext& c, int encoder, bool firstLine, std::int32_t realterThreshold)
{
    std::swap(c.window[0], c.encoderLastLines[encoder]);
    if (realterThreshold > 0)
    {
        c.alteration->Realter(c.window, realterThreshold);
    }
    const int lines = std::min(kTripleLines, c.height - c.linesDone);
    bool ok = true;
    for (int j = 0; j < lines && ok; ++j)
    {
        void* handle = c.encoders[encoder];
        const std::int32_t result = (j == 0 && firstLine) ? c.backEnd.encode_first_line(handle, c.window[1])
                                                          : c.backEnd.encode_line(handle, c.window[j + 1], c.window[j]);
        ok = result == 0;
    }
    if (ok)
    {
        std::memcpy(c.window[0], c.window[kTripleLines], LineBytes(c));
    }
    std::swap(c.window[0], c.encoderLastLines[encoder]);
    return ok;
}

// After each triple of the measuring pass: once enough input has been consumed, the level is the first whose code
// so far fits the budget's share for that input.
bool DecideLevel(JakoContext& c)
{
    const std::int64_t consumed = static_cast<std::int64_t>(c.backEnd.decoder_bytes(c.decoder)) + c.consumedTotal;
    if (consumed <= c.decisionStep)
    {
        return false;
    }
    const std::int32_t stepGrowth = static_cast<std::int32_t>(static_cast<double>(c.actualSize) * kDecisionStepShare);
    const double coarseShare = static_cast<double>(EncoderTotal(c, kCoarsestLevel)) / static_cast<double>(consumed);
    if (coarseShare > kUninformativeShare && c.decisionStep <= c.decisionLimit && stepGrowth > 0)
    {
        c.decisionStep += stepGrowth;
        return false;
    }
    // The budget's share for the input consumed; a caller that gave no size is taken to have given this pass's.
    const double pageSize = c.actualSize > 0 ? static_cast<double>(c.actualSize) : static_cast<double>(consumed);
    const double target = static_cast<double>(
        static_cast<std::int64_t>(c.budget * kBudgetMargin * static_cast<double>(consumed) / pageSize));
    for (int i = 0; i < kJakoLevels; ++i)
    {
        c.levelSizes[i] = static_cast<std::int32_t>(
            std::min<std::int64_t>(EncoderTotal(c, i), std::numeric_limits<std::int32_t>::max()));
    }
    int level = kCoarsestLevel;
    bool fitted = false;
    for (int i = 0; i < kJakoLevels; ++i)
    {
        if (c.levelSizes[i] < target)
        {
            level = i;
            fitted = true;
            break;
        }
    }
    const std::int32_t* thresholds = kJakoLevelThresholds;
    if (!fitted)
    {
        c.interpolatedThreshold = thresholds[kCoarsestLevel];
    }
    else if (level == 0)
    {
        c.interpolatedThreshold = thresholds[0];
    }
    else
    {
        // size[level - 1] >= target > size[level], so the sizes differ.
        const double below = c.levelSizes[level - 1];
        const double above = c.levelSizes[level];
        c.interpolatedThreshold = static_cast<std::int32_t>((thresholds[level] - thresholds[level - 1]) *
                                                            (target - below) / (above - below)) +
                                  thresholds[level - 1];
    }
    c.level = level;
    c.threshold = thresholds[level];
    constexpr std::int32_t kSkipMatching = 1;
    c.alteration->SetThreshold(c.threshold, kSkipMatching);
    c.backEnd.set_decoder_geometry(c.decoder, static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height),
                                   static_cast<std::uint32_t>(c.bytesPerPixel * kBitsPerByte));
    return true;
}

void EndPass(JakoContext& c)
{
    if (c.level != kJakoNoLevel)
    {
        const double size = static_cast<double>(EncoderTotal(c, c.level));
        if (size > static_cast<double>(c.budget) * c.ratioQuotient && c.threshold < kNoBudgetTestThreshold)
        {
            c.status = kJakoOverBudget;
        }
    }
    for (int e = 0; e < kJakoEncoders; ++e)
    {
        // Ending writes what the encoder holds; the byte counts below show what reached the streams.
        c.backEnd.end_encoder(c.encoders[e]);
        for (int k = 0; k < kJakoStreams; ++k)
        {
            c.encodedBytes[e][k] += static_cast<std::int32_t>(EncoderStreamBytes(c, e, k));
        }
    }
    for (int k = 0; k < kJakoStreams; ++k)
    {
        c.inputBytes[k] += static_cast<std::int32_t>(DecoderStreamBytes(c, k));
        c.inputReadahead[k] = static_cast<std::int32_t>(DecoderStreamReadahead(c, k));
    }
    c.consumedTotal += static_cast<std::int32_t>(c.backEnd.decoder_bytes(c.decoder));
}

std::int32_t Fail(JakoContext& c, std::int32_t status)
{
    c.status = status;
    return status;
}

std::int32_t RunPass(JakoContext& c, const PassIo& io)
{
    // A failure stays until a threshold call starts the page again; the coders are not fit for another pass.
    if (c.status != kJakoOk && c.status != kJakoOverBudget)
    {
        return c.status;
    }
    const JakoBackEnd& backEnd = c.backEnd;
    if (backEnd.check_decoder != nullptr && backEnd.check_decoder(c.decoder) != 0)
    {
        return Fail(c, kJakoDecoderFailed);
    }
    if (backEnd.prepare_encoder != nullptr)
    {
        for (void* encoder : c.encoders)
        {
            if (backEnd.prepare_encoder(encoder) != 0)
            {
                return Fail(c, kJakoEncoderFailed);
            }
        }
    }
    if (backEnd.begin_band(c.decoder, io.read, io.inputs) != 0)
    {
        return Fail(c, kJakoDecoderFailed);
    }
    std::int32_t linesToGo = backEnd.band_lines(c.decoder);
    std::int32_t bandLines = linesToGo + c.linesRead - c.linesDone;
    // A band inside the page ends on a whole triple.
    if (linesToGo + c.linesRead < c.height)
    {
        bandLines -= bandLines % kTripleLines;
    }
    for (int e = 0; e < kJakoEncoders; ++e)
    {
        if (backEnd.start_encoder(c.encoders[e], io.write, io.outputs[e], bandLines, io.user) != 0)
        {
            return Fail(c, kJakoEncoderFailed);
        }
    }

    bool decoderFirstLine = true;
    bool encoderFirstLine = true;
    bool decided = false;
    while (c.linesDone < c.height && (linesToGo > 0 || c.linesRead >= c.height))
    {
        if (!ReadLine(c, decoderFirstLine))
        {
            return Fail(c, kJakoDecoderFailed);
        }
        ++c.linesRead;
        --linesToGo;
        if ((c.linesRead - 1) % kTripleLines != kTripleLines - 1)
        {
            continue;
        }
        std::memcpy(c.spareLine, c.window[kTripleLines], LineBytes(c));
        c.alteration->Alter(c.window, c.state == JakoState::Refit);
        // The next triple's line above is the unaltered copy.
        std::swap(c.window[0], c.spareLine);
        if (c.level == kJakoNoLevel)
        {
            if (!EncodeTriple(c, 0, encoderFirstLine, 0))
            {
                return Fail(c, kJakoEncoderFailed);
            }
            for (int e = 1; e < kJakoEncoders; ++e)
            {
                if (!EncodeTriple(c, e, encoderFirstLine, kJakoLevelThresholds[e]))
                {
                    return Fail(c, kJakoEncoderFailed);
                }
            }
            if (DecideLevel(c))
            {
                decided = true;
                break;
            }
        }
        else if (!EncodeTriple(c, c.level, encoderFirstLine, 0))
        {
            return Fail(c, kJakoEncoderFailed);
        }
        encoderFirstLine = false;
        c.linesDone += kTripleLines;
    }
    // A measuring pass that has chosen stops where it is; the next pass begins the page again.
    if (!decided && backEnd.end_band(c.decoder) != 0)
    {
        return Fail(c, kJakoDecoderFailed);
    }
    EndPass(c);
    return c.status;
}

}  // namespace

std::int32_t Jako_proc_band(JakoContext* context, JakoReadCallback read, JakoInputUsers inputs, JakoWriteCallback write,
                            JakoOutputUsers outputs, void* user)
{
    JakoContext& c = *context;
    const PassIo io{read, inputs, write, outputs, user};
    if (c.state != JakoState::Refit)
    {
        c.passStartLine = c.linesDone;
        return RunPass(c, io);
    }
    const std::int32_t status = RunPass(c, io);
    if (std::min(c.linesRead, c.height) == c.passStartLine)
    {
        c.state = JakoState::AfterRefit;
    }
    return status;
}

}  // namespace jako
