#include "imaging/alla/Jako.h"

#include <exception>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "exception/Check.h"
#include "exception/Exceptions.h"
#include "imaging/ImageType.h"
#include "jako/Jako.h"

namespace base::imaging::alla
{
namespace
{

using base::exception::Fail;
using base::exception::NotSupportedException;
using base::exception::RequireArgument;

constexpr std::int32_t kLeftEdgeBytes = 32;  // 8 four-byte pixels
constexpr std::uint64_t kLow32Bits = 0xFFFFFFFFu;

bool Accepted(std::int32_t status)
{
    return status == jako::kJakoOk || status == jako::kJakoOverBudget;
}

std::int64_t ReadPosition(std::istream& stream)
{
    return stream.fail() ? -1 : static_cast<std::int64_t>(stream.tellg());
}

std::int64_t WritePosition(std::ostream& stream)
{
    return stream.fail() ? -1 : static_cast<std::int64_t>(stream.tellp());
}

}  // namespace

// The streams of one pass. The measuring pass's code is only counted: the pass after it always codes the page
// again. Every other pass writes straight to the caller's output streams, so a page's code is never held in
// memory; a later pass of the same call writes over it from the same place. An exception met in a callback is
// kept here and thrown once the re-coder has returned, so that none passes through the codec.
class Jako5ch::PassStreams
{
public:
    PassStreams(std::istream* const inStream[kStreamCount], std::ostream* const outStream[kStreamCount],
                const std::function<void()>& checkpoint)
        : m_checkpoint(checkpoint)
    {
        for (int k = 0; k < kStreamCount; ++k)
        {
            m_inputs[k] = {inStream[k], this};
            m_sinks[k] = {outStream[k], nullptr, 0, this};
            inputUsers[k] = &m_inputs[k];
        }
        // All four encoders write to the same five streams.
        for (auto& row : outputUsers)
        {
            for (int k = 0; k < kStreamCount; ++k)
            {
                row[k] = &m_sinks[k];
            }
        }
    }
    PassStreams(const PassStreams&) = delete;
    PassStreams& operator=(const PassStreams&) = delete;

    // Starts a pass whose code goes to the output streams, or is only counted.
    void Begin(bool toOutput)
    {
        for (auto& sink : m_sinks)
        {
            sink.target = toOutput ? sink.stream : nullptr;
            sink.written = 0;
        }
    }

    void RethrowFailure() const
    {
        if (m_failure)
        {
            std::rethrow_exception(m_failure);
        }
        if (m_writeFailed)
        {
            Fail<std::runtime_error>("outStream's element could not be written.");
        }
    }

    std::uint64_t Written(int k) const { return m_sinks[k].written; }

    static std::int32_t Read(std::uint8_t** destination, std::int32_t byteCount, void* user)
    {
        auto& input = *static_cast<Input*>(user);
        try
        {
            if (input.owner->m_checkpoint)
            {
                input.owner->m_checkpoint();
            }
            return ReadStreamCallback(destination, byteCount, input.stream);
        }
        catch (...)
        {
            input.owner->m_failure = std::current_exception();
            return 0;
        }
    }

    static std::int32_t Write(const std::uint8_t* data, std::int32_t byteCount, void* user)
    {
        auto& sink = *static_cast<Sink*>(user);
        if (byteCount <= 0)
        {
            return 0;
        }
        if (sink.target)
        {
            try
            {
                sink.target->write(reinterpret_cast<const char*>(data), byteCount);
            }
            catch (...)
            {
                sink.owner->m_failure = std::current_exception();
                return 0;
            }
            if (sink.target->fail())
            {
                sink.owner->m_writeFailed = true;
                return 0;
            }
        }
        sink.written += static_cast<std::uint64_t>(byteCount);
        return byteCount;
    }

    void* inputUsers[kStreamCount] = {};
    void* outputUsers[jako::kJakoEncoders][kStreamCount] = {};

private:
    struct Input
    {
        std::istream* stream = nullptr;
        PassStreams* owner = nullptr;
    };
    struct Sink
    {
        std::ostream* stream = nullptr;
        std::ostream* target = nullptr;  // the stream, or none while the pass is only counted
        std::uint64_t written = 0;
        PassStreams* owner = nullptr;
    };

    const std::function<void()>& m_checkpoint;
    Input m_inputs[kStreamCount];
    Sink m_sinks[kStreamCount];
    std::exception_ptr m_failure;
    bool m_writeFailed = false;
};

std::int32_t ReadStreamCallback(std::uint8_t** destination, std::int32_t byteCount, void* user)
{
    if (byteCount <= 0)
    {
        return 0;
    }
    auto& stream = *static_cast<std::istream*>(user);
    stream.read(reinterpret_cast<char*>(*destination), byteCount);
    return static_cast<std::int32_t>(stream.gcount());
}

void Jako5ch::ContextDeleter::operator()(jako::JakoContext* context) const
{
    jako::Jako_destruct(context);
}

Jako5ch::Jako5ch(std::uint32_t inputImageType, std::uint32_t width, std::uint32_t height, std::uint64_t actualDataSize,
                 std::uint64_t thresholdDataSize, std::uint32_t compressMode)
    : m_actualDataSize(actualDataSize), m_thresholdDataSize(thresholdDataSize), m_fallbackedSize(actualDataSize)
{
    if (inputImageType != ImageType::LineCodedCmyk)
    {
        throw NotSupportedException("a inputImageType you specified is not supported.");
    }
    if (width == 0)
    {
        Fail<std::invalid_argument>("width is 0.");
    }
    if (height == 0)
    {
        Fail<std::invalid_argument>("height is 0.");
    }
    if (actualDataSize == 0)
    {
        Fail<std::invalid_argument>("actualDataSize is 0.");
    }
    if (thresholdDataSize == 0)
    {
        Fail<std::invalid_argument>("thresholdDataSize is 0.");
    }
    if (compressMode != kCompressModeWhole && compressMode != kCompressModeKeepLeftEdge)
    {
        throw NotSupportedException("a compressMode you specified is not supported.");
    }
    const std::uint32_t bytesPerPixel = GetBytesPerPixel(inputImageType);
    m_pContext.reset(jako::Jako_construct(width, height, bytesPerPixel,
                                          static_cast<std::uint32_t>(actualDataSize & kLow32Bits),
                                          jako::kJakoModeSeparateStreams));
    if (!m_pContext)
    {
        throw std::logic_error("Jako_construct is failed.");
    }
    // The whole page is one band.
    jako::Jako_set_band_lines(m_pContext.get(), static_cast<std::int32_t>(height));
    // The re-coder's budget is the raw page over this ratio, that is the threshold data size.
    const std::uint32_t rawSize = width * height * bytesPerPixel;
    const double ratio = static_cast<double>(rawSize) / static_cast<double>(thresholdDataSize);
    jako::Jako_set_ratio(m_pContext.get(), ratio, ratio);
    if (compressMode == kCompressModeKeepLeftEdge)
    {
        jako::Jako_set_left_margin(m_pContext.get(), kLeftEdgeBytes);
    }
}

Jako5ch::~Jako5ch() = default;

int Jako5ch::Compress(std::istream* const inStream[kStreamCount], std::ostream* const outStream[kStreamCount])
{
    if (!m_pContext)
    {
        throw std::logic_error("constructor might failed.");
    }
    RequireArgument(inStream, "inStream is null.");
    RequireArgument(outStream, "outStream is null.");
    for (int k = 0; k < kStreamCount; ++k)
    {
        RequireArgument(inStream[k], "inStream's element is null.");
        RequireArgument(outStream[k], "outStream's element is null.");
    }
    if (m_actualDataSize < m_thresholdDataSize)
    {
        return kNothingToDo;
    }

    PassStreams streams(inStream, outStream, m_checkpoint);
    m_outputWritten = false;
    jako::JakoContext* context = m_pContext.get();
    const bool firstCall = m_passCount == 0;
    if (m_passCount < std::numeric_limits<std::uint16_t>::max())
    {
        ++m_passCount;
    }
    if (firstCall)
    {
        // The measuring pass chooses a level; the second pass codes the page at its threshold.
        std::int32_t status = RunPass(streams, inStream, nullptr);
        if (!Accepted(status))
        {
            throw JakoException("1st Jako_proc_band call is failed.", status);
        }
        const std::int32_t level = jako::Jako_get_level(context);
        if (level == jako::kJakoNoLevel)
        {
            throw std::runtime_error("");
        }
        status = jako::Jako_threshold(context, jako::kJakoLevelThresholds[level]);
        if (!Accepted(status))
        {
            throw JakoException("Jako_threshold is failed.", status);
        }
        status = RunPass(streams, inStream, outStream);
        if (!Accepted(status))
        {
            throw JakoException("Jako_proc_band is failed.", status);
        }
        if (MetBudget(status))
        {
            return kBudgetMet;
        }
        jako::Jako_refit(context);
    }
    else
    {
        // Every later call codes the last call's output once more, flattening every block it can.
        constexpr std::int32_t kAlterMatchingBlocks = 0;
        jako::Jako_threshold_fallback(context, kAlterMatchingBlocks);
    }
    const std::int32_t status = RunPass(streams, inStream, outStream);
    if (!Accepted(status))
    {
        throw JakoException("Jako_proc_band is failed.", status);
    }
    return MetBudget(status) ? kBudgetMet : kStillOverBudget;
}

bool Jako5ch::CanShrinkFurther() const
{
    return m_passCount == 0 || jako::Jako_get_page_flat(m_pContext.get()) == 0;
}

// The re-coder tests its budget while the encoders still hold code, and not at all from the threshold 256 on:
// only the bytes a pass wrote tell whether the page fits.
bool Jako5ch::MetBudget(std::int32_t status) const
{
    return status == jako::kJakoOk && m_fallbackedSize <= m_thresholdDataSize;
}

std::int32_t Jako5ch::RunPass(PassStreams& streams, std::istream* const inStream[kStreamCount],
                              std::ostream* const outStream[kStreamCount])
{
    for (int k = 0; k < kStreamCount; ++k)
    {
        m_inStartPositions[k] = ReadPosition(*inStream[k]);
    }
    if (outStream)
    {
        // A later pass of the call writes where the first writing pass began.
        for (int k = 0; k < kStreamCount; ++k)
        {
            if (m_outputWritten)
            {
                outStream[k]->seekp(m_outStartPositions[k]);
            }
            else
            {
                m_outStartPositions[k] = WritePosition(*outStream[k]);
            }
            if (outStream[k]->fail())
            {
                Fail<std::runtime_error>("outStream's element could not be written.");
            }
        }
        m_outputWritten = true;
    }
    streams.Begin(outStream != nullptr);
    const std::int32_t status = jako::Jako_proc_band(m_pContext.get(), PassStreams::Read, streams.inputUsers,
                                                     PassStreams::Write, streams.outputUsers, nullptr);
    for (int k = 0; k < kStreamCount; ++k)
    {
        // Every pass of a call reads the same input from the same place.
        inStream[k]->clear();
        inStream[k]->seekg(m_inStartPositions[k]);
    }
    streams.RethrowFailure();
    if (outStream)
    {
        m_fallbackedSize = 0;
        for (int k = 0; k < kStreamCount; ++k)
        {
            m_fallbackedStreamSizes[k] = streams.Written(k);
            m_fallbackedSize += streams.Written(k);
        }
    }
    return status;
}

}  // namespace base::imaging::alla
