/*
 * Streams source pages into one new FixedPage part and sends it. The constructor creates the part
 * and writes the header; each added page is parsed through a SAX handler that writes into the same
 * output, and its resource parts are then copied across. Ending writes the closing tag, closes the
 * stream and sends the page. The markup object enforces this order, so adding to an ended sheet
 * throws.
 */
#include "xps/sheet/Sheet.h"

#include <atlbase.h>

#include <new>

#include "exception/Check.h"
#include "io/PrintReadStreamToSeqStream.h"
#include "xps/pagerewrite/BlankFixedPageCreator.h"
#include "xps/pagerewrite/XpsUtility.h"

namespace base::xps::sheet
{

using Microsoft::WRL::ComPtr;

Sheet::Sheet(IXpsDocumentConsumer* pWriter, const std::wstring& prefix, const printschema::MediaSize& media,
             int capacity)
    : m_pWriter(pWriter), m_markup(media, capacity)
{
    exception::RequireArgument(pWriter, "pWriter is null.");
    XpsUtility::CreateFixedPage(pWriter, prefix, &m_pPage, &m_pStream);
    m_pOutput = std::make_unique<io::OutPrintStreamBase<char>>(m_pStream.Get());
    m_markup.Begin(*m_pOutput);
}

Sheet::~Sheet() = default;

void Sheet::AddPage(IFixedPage* pSource, const PageHandlerFactory& makeHandler)
{
    // Checked before anything is written, so a full or closed sheet is refused with its markup
    // unchanged.
    m_markup.CheckRoom();
    if (pSource)
    {
        ComPtr<ISAXContentHandler> handler = makeHandler(m_pOutput.get(), GetPartName(pSource), m_markup.GetCount());
        ParsePage(pSource, handler.Get());
        exception::ThrowIfFailed(CopyFixedPageParts(pSource, m_pPage.Get()));
    }
    // Counted last: until here GetCount is the index of the cell being filled, which is what the
    // factory was given.
    m_markup.CountCell(pSource != nullptr);
}

void Sheet::End(bool blankWhenEmpty)
{
    // Whatever happens below, the sheet is not ended a second time from the destructor.
    m_ended = true;
    m_markup.End(*m_pOutput);
    // A standard stream by default records a failed write in its state and does not throw, so this
    // one test covers the page content as well as the end tag.
    if (!m_pOutput->good())
    {
        exception::Fail<std::runtime_error>("The sheet's markup could not be written in full.");
    }
    m_pStream->Close();
    // Blank means that no cell received a page, even if empty cells were counted. The blank page
    // is then sent in place of the one written here.
    if (blankWhenEmpty && m_markup.IsBlank())
    {
        const ComPtr<IFixedPage> blank = CreateBlankFixedPage(m_pWriter.Get(), m_pPage.Get());
        exception::ThrowIfFailed(m_pWriter->SendFixedPage(blank.Get()));
    }
    else
    {
        exception::ThrowIfFailed(m_pWriter->SendFixedPage(m_pPage.Get()));
    }
}

std::wstring GetPartName(IPartBase* pPart)
{
    exception::RequireArgument(pPart, "pPart is null.");
    ATL::CComBSTR uri;
    exception::ThrowIfFailed(pPart->GetUri(&uri));
    // A null BSTR is COM's empty string and gives an empty name; references on such a page resolve
    // against "/".
    return uri ? std::wstring(uri.c_str()) : std::wstring();
}

void ParsePage(IFixedPage* pPage, ISAXContentHandler* pHandler)
{
    exception::RequireArgument(pPage, "pPage is null.");
    ComPtr<ISAXXMLReader> reader;
    // COM must already be initialised on the calling thread.
    exception::ThrowIfFailed(CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL, __uuidof(ISAXXMLReader),
                                              reinterpret_cast<void**>(reader.ReleaseAndGetAddressOf())));
    exception::ThrowIfFailed(reader->putContentHandler(pHandler));
    ComPtr<IPrintReadStream> stream;
    exception::ThrowIfFailed(pPage->GetStream(&stream));
    ComPtr<ISequentialStream> sequential;
    // The adapter starts with the one reference that the ComPtr takes over.
    sequential.Attach(new (std::nothrow) pfp::PrintReadStreamToSeqStream(stream.Get()));
    // The nothrow new reports exhausted memory as a null pointer, which is turned into the usual
    // exception here.
    if (!sequential)
    {
        throw std::bad_alloc();
    }
    // The variant holds a reference of its own, dropped when it is cleared.
    ATL::CComVariant input;
    input.vt = VT_UNKNOWN;
    input.punkVal = sequential.Get();
    input.punkVal->AddRef();
    // The result is kept and raised only after the handler is detached, so a failed parse lets go
    // of it too.
    const HRESULT hr = reader->parse(input);
    // The reader lets the handler go, so that the handler's last reference is its owner's.
    reader->putContentHandler(nullptr);
    exception::ThrowIfFailed(hr);
}

}  // namespace base::xps::sheet
