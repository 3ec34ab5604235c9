// The re-coder as the raster output filter drives it: a line-coded CMYK page above its budget goes through
// Jako5ch::Compress, and each call's output is the next call's input, until the budget is met.

#include <optional>
#include <sstream>
#include <stdexcept>

#include "AllaDecoderEntry.h"
#include "FuzzEntries.h"
#include "FuzzInput.h"
#include "imaging/ImageType.h"
#include "imaging/alla/Jako.h"

namespace fuzz
{
namespace
{

using base::imaging::alla::Jako5ch;

constexpr std::uint32_t kWidths = 48;
constexpr std::uint32_t kHeights = 16;
constexpr unsigned kShareSteps = 256;  // the budget is (byte + 1) / 256 of the coded size
constexpr unsigned kMostCalls = 4;     // one call, and up to three more for a page still over its budget

// The parameters with which the printer decodes a line-coded CMYK page, re-coded or not.
alla::Info PageParameters(std::uint32_t width, std::uint32_t height)
{
    constexpr std::uint32_t kCmykBits = 32;
    constexpr std::uint32_t kRunTable = 1;
    constexpr std::uint32_t kErrorTable = 1;
    constexpr std::uint32_t kMarkerTable = 5;
    constexpr std::uint8_t kPageFill = 0xFF;
    constexpr std::int32_t kPageReferences[alla::kReferenceCount] = {
        alla::kReferenceLeft, alla::kReferenceAbove, alla::kReferenceAboveLeft, alla::kReferenceAboveRight,
        alla::kReferenceAboveRight2};
    alla::Info info;
    info.set_tables(kRunTable, kErrorTable, kMarkerTable);
    info.set_separate_streams();
    info.set_image(width, height, kCmykBits);
    info.set_fill(kPageFill);
    info.set_references(kPageReferences);
    info.set_differ(0);
    return info;
}

struct Call
{
    int result = 0;
    CodeStreams output;
};

Call Compress(Jako5ch& recoder, const CodeStreams& input)
{
    std::istringstream inputs[kCodeStreams];
    std::ostringstream outputs[kCodeStreams];
    std::istream* in[kCodeStreams];
    std::ostream* out[kCodeStreams];
    for (int k = 0; k < kCodeStreams; ++k)
    {
        inputs[k].str(input[k]);
        in[k] = &inputs[k];
        out[k] = &outputs[k];
    }
    Call call;
    call.result = recoder.Compress(in, out);
    for (int k = 0; k < kCodeStreams; ++k)
    {
        // A stream may hold an earlier pass's bytes after the page's; the sizes say where the page ends.
        const std::string written = outputs[k].str();
        const std::uint64_t size = recoder.GetFallbackedStreamSizes()[k];
        FuzzCheck(call.result == Jako5ch::kNothingToDo || size <= written.size(),
                  "each stream's size is no more than it received");
        call.output[k] = written.substr(0, call.result == Jako5ch::kNothingToDo ? written.size() : size);
    }
    return call;
}

std::uint64_t TotalSize(const CodeStreams& streams)
{
    std::uint64_t total = 0;
    for (const std::string& stream : streams)
    {
        total += stream.size();
    }
    return total;
}

}  // namespace

Outcome Jako5chRecode(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint32_t width = 1 + input.TakeByte() % kWidths;
    const std::uint32_t height = 1 + input.TakeByte() % kHeights;
    const unsigned share = 1u + input.TakeByte();
    const std::uint8_t flags = input.TakeByte();
    const std::uint32_t mode = (flags & 1) != 0 ? Jako5ch::kCompressModeKeepLeftEdge : Jako5ch::kCompressModeWhole;
    const unsigned calls = 1 + (flags >> 1) % kMostCalls;
    CodeStreams page = TakeCodeStreams(input);
    const std::uint64_t codedSize = TotalSize(page);
    const std::uint64_t budget = codedSize * share / kShareSteps;

    try
    {
        Jako5ch recoder(base::imaging::ImageType::LineCodedCmyk, width, height, codedSize, budget, mode);
        // The output of a call after which the page cannot shrink further: the next call must code it again.
        std::optional<CodeStreams> flat;
        for (unsigned n = 0; n < calls; ++n)
        {
            Call call = Compress(recoder, page);
            FuzzCheck(!flat || call.output == *flat, "a page flat in every block is coded to the same bytes again");
            if (call.result == Jako5ch::kNothingToDo)
            {
                FuzzCheck(TotalSize(call.output) == 0, "a page below its budget is left alone");
                break;
            }
            FuzzCheck(call.result == Jako5ch::kBudgetMet || call.result == Jako5ch::kStillOverBudget,
                      "Compress answers one of its three results");
            FuzzCheck(recoder.GetFallbackedSize() == TotalSize(call.output),
                      "the re-coded size is what the output streams received");
            FuzzCheck(call.result != Jako5ch::kBudgetMet || recoder.GetFallbackedSize() <= budget,
                      "a page said to meet its budget is within it");
            std::vector<std::uint8_t> image;
            FuzzCheck(DecodeImage(PageParameters(width, height), call.output, 0, image),
                      "a re-coded page decodes as the printer decodes it");
            if (call.result == Jako5ch::kBudgetMet)
            {
                break;
            }
            if (!recoder.CanShrinkFurther())
            {
                flat = call.output;
            }
            page = std::move(call.output);
        }
    }
    catch (const std::exception&)
    {
        // The wrapper's failures (JakoException, std::runtime_error, its argument checks) are its refusals.
        return Outcome::Refused;
    }
    return Outcome::Accepted;
}

}  // namespace fuzz
