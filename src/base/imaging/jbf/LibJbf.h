#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

#include "imaging/jbf/ThresholdBinarizer.h"
#include "jbf/JbfEncoder.h"

namespace base::imaging::jbf
{

// Writes one page of K samples (image type 2, one byte per pixel) as a JBIG bi-level image entity: each line is
// dithered by ThresholdBinarizer and coded as one stripe of the whole page.
//
// Use: construct (the 20-byte header is on the stream when it returns), then for each of the height lines fill
// the line with SetLineData and call EncodeLine, then EndEncode once, then GetResultSize and the accessors.
// The stream is the caller's: it is neither flushed nor closed here, and it must tell its put position (a file or
// string stream does), from which the encoded size is measured. A stream that fails makes EncodeLine or, at the
// latest, EndEncode throw std::runtime_error, so that a short page is never taken for a whole one.
class LibJbf
{
public:
    LibJbf(std::uint32_t imageType, std::uint32_t width, std::uint32_t height, std::ostream* outStream);
    virtual ~LibJbf();

    LibJbf(const LibJbf&) = delete;
    LibJbf& operator=(const LibJbf&) = delete;

    // Copies sizeData bytes of pData into the line at byte offset.
    void SetLineData(const std::uint8_t* pData, std::size_t sizeData, std::size_t offset);
    // Dithers and codes the line. The line then holds packed bits, so the next one must be set in full again.
    void EncodeLine();
    // Ends the page after exactly height lines; the encoded size is the bytes written since construction.
    void EndEncode();
    std::uint64_t GetResultSize() const;

    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    // Bytes of one unpacked input line.
    unsigned GetLineSize() const { return m_lineSize; }
    std::uint32_t GetEncodedImageType() const { return m_encodedImageType; }

private:
    void ThrowIfStreamFailed() const;

    std::uint32_t m_width;
    std::uint32_t m_height;
    unsigned m_lineSize;
    std::ostream* m_pOutStream;
    std::int64_t m_startPosition = -1;  // put position at construction; -1 for a failed stream
    ::jbf::JbfEncodeContext m_encoder{};
    std::unique_ptr<std::uint8_t[]> m_pLineBuffer;
    std::uint32_t m_encodedLines = 0;
    std::uint64_t m_encodedSize = 0;
    std::uint32_t m_encodedImageType = 0;
    ThresholdBinarizer m_binarizer;
};

// The encoder's byte sink: puts the byte on the std::ostream that user points to. A failure stays in the stream's
// state, which LibJbf checks.
void JbfOutputCallback(::jbf::JbfEncodeContext* context, int byte, void* user);

}  // namespace base::imaging::jbf
