#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "alla/AllocatorRecord.h"
#include "alla/CoreEnc.h"
#include "alla/Info.h"

namespace base::imaging::alla
{

// The page encoder of the line codec: takes a page line by line and writes five code streams, one per codec
// component, to the caller's five output streams. The printer decodes them with the fixed parameters set here
// (none of them travels in the streams).
//
// Use: construct; for each line, SetLineData (once or several times, to fill the line) then EncodeLine; then
// EndEncode once; then GetEncodedSize. The streams are neither flushed nor closed here. A failed output stream
// is reported by an exception (std::runtime_error), at the latest by EndEncode.
class Alla5ch
{
public:
    static constexpr int kStreamCount = 5;

    // imageType: ImageType::Cmyk or ImageType::K. outStream: five streams, not owned, for components 0 to 4.
    Alla5ch(std::uint32_t imageType, std::uint32_t width, std::uint32_t height, std::ostream* const* outStream);
    Alla5ch(const Alla5ch&) = delete;
    Alla5ch& operator=(const Alla5ch&) = delete;
    virtual ~Alla5ch();

    // Copies sizeData bytes into the line being assembled, from the byte offset on.
    void SetLineData(const std::uint8_t* pData, std::uint32_t sizeData, std::uint32_t offset);
    // Codes the assembled line.
    void EncodeLine();
    // Codes a whole line (bytes per pixel x width) where it lies, which spares assembling it first.
    void EncodeWholeLine(const std::uint8_t* pLine);
    // Ends the code streams after the last line and pads the literal streams that received nothing.
    void EndEncode();
    // Bytes of the five code streams together, once EndEncode has run.
    std::uint64_t GetEncodedSize() const;

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    // ImageType::LineCodedCmyk or ImageType::LineCodedK.
    std::uint32_t GetEncodedImageType() const { return m_encodedImageType; }

private:
    void ThrowIfStreamFailed() const;

    std::uint32_t m_width;
    std::uint32_t m_height;
    std::uint32_t m_lineSize;
    const std::uint8_t* m_pSourceLine = nullptr;  // the line the next EncodeLine codes
    std::ostream* m_pOutStreams[kStreamCount] = {};
    std::int64_t m_startPositions[kStreamCount] = {};
    ::alla::Info m_info;
    ::alla::Owned<::alla::CoreEnc> m_pEncoder;
    std::unique_ptr<std::uint8_t[]> m_pLineBuffer;
    std::uint32_t m_encodedLines = 0;
    std::uint64_t m_encodedSize = 0;
    std::uint32_t m_encodedImageType;
};

// The codec's input callback: copies count bytes from the line buffer that user points at.
std::int32_t CopyLineCallback(std::uint8_t* destination, std::int32_t count, void* user);
// The codec's output callback: writes the bytes to the std::ostream that user points at and always reports the
// full count; failures stay in the stream's state.
std::int32_t WriteStreamCallback(const std::uint8_t* source, std::int32_t count, void* user);

}  // namespace base::imaging::alla
