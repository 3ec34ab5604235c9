// One rewrite of one page: the markup of a read stream goes through the SAX reader into a content handler, which
// writes the new markup into a write stream. The page is never held as a tree; the handler sees one element's
// attributes at a time.
#pragma once

#include <ostream>

#include <filterpipeline.h>
#include <msxml6.h>
#include <wrl/client.h>

namespace base::xps
{

class FixedPageSaxConvertor
{
public:
    FixedPageSaxConvertor() = default;
    FixedPageSaxConvertor(const FixedPageSaxConvertor&) = delete;
    FixedPageSaxConvertor& operator=(const FixedPageSaxConvertor&) = delete;
    virtual ~FixedPageSaxConvertor() = default;

    // Parses the read stream into the handler, checks that everything written reached the write stream, closes
    // the write stream and rewinds the read stream. Any failure throws (HresultError for a failed call, the
    // handler's own exception unchanged, a std::runtime_error for markup that was not written in full); the
    // write stream is then left open, so the part keeps its old markup.
    virtual void Convert();

protected:
    // The markup to parse.
    virtual Microsoft::WRL::ComPtr<IPrintReadStream> GetReadStream() = 0;
    // Where the new markup goes.
    virtual Microsoft::WRL::ComPtr<IPrintWriteStream> GetWriteStream() = 0;
    // The handler that writes to the stream, which lives until Convert returns.
    virtual Microsoft::WRL::ComPtr<ISAXContentHandler> CreateHandler(std::ostream* pOutStream) = 0;
};

}  // namespace base::xps
