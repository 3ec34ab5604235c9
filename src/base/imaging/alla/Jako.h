// The per-page size-budget re-coder. The raster output filter makes one for every line-coded CMYK page that came
// out above its byte budget and calls Compress until it answers 0 or 1; each call reads the page's five plane
// streams, runs the re-coder's passes over them and leaves the re-coded planes in five output streams.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace jako
{
struct JakoContext;
}

namespace base::imaging::alla
{

// A failed re-coder call, with the status it returned.
class JakoException : public std::exception
{
public:
    JakoException(std::string message, std::int32_t status) : m_message(std::move(message)), m_status(status) {}

    const char* what() const noexcept override { return m_message.c_str(); }
    std::int32_t GetStatus() const noexcept { return m_status; }

private:
    std::string m_message;
    std::int32_t m_status;
};

class Jako5ch
{
public:
    static constexpr int kStreamCount = 5;
    // Compress modes: re-code the whole line, or leave the first 8 pixels of every line as they are.
    static constexpr std::uint32_t kCompressModeWhole = 1;
    static constexpr std::uint32_t kCompressModeKeepLeftEdge = 2;
    // Results of Compress.
    static constexpr int kBudgetMet = 0;
    static constexpr int kNothingToDo = 1;      // the page is below its budget; no stream was touched
    static constexpr int kStillOverBudget = 2;  // call again with this call's output as input

    // inputImageType must be the line-coded CMYK type. actualDataSize is the page's coded size, and
    // thresholdDataSize its budget, in bytes.
    Jako5ch(std::uint32_t inputImageType, std::uint32_t width, std::uint32_t height, std::uint64_t actualDataSize,
            std::uint64_t thresholdDataSize, std::uint32_t compressMode);
    virtual ~Jako5ch();
    Jako5ch(const Jako5ch&) = delete;
    Jako5ch& operator=(const Jako5ch&) = delete;

    // Both are arrays of five streams in plane order. The input streams stand at the start of the page's data.
    // The call's passes write straight to the output streams from where they stand, each over the one before, so
    // an output stream may hold an earlier pass's bytes after the last pass's end: only the first
    // GetFallbackedStreamSizes bytes of each belong to the page. Nothing is written when the result is
    // kNothingToDo. kBudgetMet means that the page now takes at most thresholdDataSize bytes. Failures of the
    // re-coder are JakoException; an output stream that fails is std::runtime_error.
    int Compress(std::istream* const inStream[kStreamCount], std::ostream* const outStream[kStreamCount]);

    // Called as a pass reads the page, every few kilobytes: an exception from it ends the pass, and Compress throws
    // it once the re-coder has stopped. A job that is cancelled is told so between two reads, not after the page.
    void SetCheckpoint(std::function<void()> checkpoint) { m_checkpoint = std::move(checkpoint); }

    // Bytes of the re-coded page, over the five streams; the actual data size until a call has run passes.
    std::uint64_t GetFallbackedSize() const { return m_fallbackedSize; }
    // The bytes of the re-coded page in each output stream, after where the call found it; all 0 until a call
    // has run passes.
    const std::array<std::uint64_t, kStreamCount>& GetFallbackedStreamSizes() const { return m_fallbackedStreamSizes; }
    // False once a call has left every 3 x 3 block that the re-coder may alter of one colour, as every call after
    // the first does: such a page is its own fallback, so each further call would code the same bytes again.
    bool CanShrinkFurther() const;

private:
    class PassStreams;
    struct ContextDeleter
    {
        void operator()(jako::JakoContext* context) const;
    };

    // Runs one pass; without output streams its code is only counted.
    std::int32_t RunPass(PassStreams& streams, std::istream* const inStream[kStreamCount],
                         std::ostream* const outStream[kStreamCount]);
    bool MetBudget(std::int32_t status) const;

    std::unique_ptr<jako::JakoContext, ContextDeleter> m_pContext;
    std::uint16_t m_passCount = 0;  // calls of Compress that ran passes
    std::uint64_t m_actualDataSize;
    std::uint64_t m_thresholdDataSize;
    std::uint64_t m_fallbackedSize;
    std::int64_t m_inStartPositions[kStreamCount] = {};   // -1 for a stream in a failed state
    std::int64_t m_outStartPositions[kStreamCount] = {};  // where the call's first writing pass began
    bool m_outputWritten = false;                         // a pass of this call has written to the output
    std::array<std::uint64_t, kStreamCount> m_fallbackedStreamSizes = {};
    std::function<void()> m_checkpoint;
};

// The re-coder's read callback: reads up to byteCount bytes from the std::istream that user points at into
// *destination and returns how many came. Exceptions of the stream pass through.
std::int32_t ReadStreamCallback(std::uint8_t** destination, std::int32_t byteCount, void* user);

}  // namespace base::imaging::alla
