/*
 * Runs one page through the SAX reader, with the streams and the handler supplied by the derived
 * class. The order of lifetimes matters: the handler writes to outStream, which writes to
 * pWriteStream, so they must go in that order.
 */
#include "xps/pagerewrite/FixedPageSaxConvertor.h"

#include <new>
#include <optional>
#include <stdexcept>

#include <atlbase.h>
#include <objbase.h>

#include "exception/Check.h"
#include "io/OutPrintStreamBase.h"
#include "io/PrintReadStreamToSeqStream.h"

namespace base::xps
{

void FixedPageSaxConvertor::Convert()
{
    // Declared first, so that they outlive the handler, which the reader keeps until it goes itself.
    Microsoft::WRL::ComPtr<IPrintWriteStream> pWriteStream;
    // Optional because it must be declared before the reader but can only be built once the write
    // stream is known.
    std::optional<io::OutPrintStreamBase<char>> outStream;
    Microsoft::WRL::ComPtr<ISAXXMLReader> pReader;
    exception::ThrowIfFailed(CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL, __uuidof(ISAXXMLReader),
                                              reinterpret_cast<void**>(pReader.ReleaseAndGetAddressOf())));
    pWriteStream = GetWriteStream();
    outStream.emplace(pWriteStream.Get());
    {
        // The inner scope drops this reference, leaving the reader's as the one that keeps the
        // handler alive.
        const Microsoft::WRL::ComPtr<ISAXContentHandler> pHandler = CreateHandler(&*outStream);
        exception::ThrowIfFailed(pReader->putContentHandler(pHandler.Get()));
    }
    const Microsoft::WRL::ComPtr<IPrintReadStream> pReadStream = GetReadStream();
    Microsoft::WRL::ComPtr<ISequentialStream> pSequentialStream;
    pSequentialStream.Attach(new (std::nothrow) pfp::PrintReadStreamToSeqStream(pReadStream.Get()));
    if (!pSequentialStream)
    {
        throw std::bad_alloc();
    }
    ATL::CComVariant input;
    input.vt = VT_UNKNOWN;
    input.punkVal = pSequentialStream.Get();
    // Clear releases the variant's pointer, so the variant needs a reference of its own.
    pSequentialStream->AddRef();
    const HRESULT parsed = pReader->parse(input);
    input.Clear();
    // The handler goes with the reader's reference, before the stream it writes to.
    pReader->putContentHandler(nullptr);
    // Checked only after the handler is detached, so that a failed parse also releases it while
    // its stream exists.
    exception::ThrowIfFailed(parsed);
    if (!*outStream)
    {
        exception::Fail<std::runtime_error>("the rewritten page could not be written in full.");
    }
    pWriteStream->Close();
    pReadStream->Seek(0, 0, nullptr);
}

}  // namespace base::xps
