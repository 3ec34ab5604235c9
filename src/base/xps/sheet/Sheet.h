// One sheet being written: a new FixedPage part of the job's media, its markup streamed straight into the part
// as each source page is parsed, then closed and sent. Booklet sides, poster tiles and N-up sheets are sheets.
//
//     Sheet sheet(writer, L"tilecompose_", media, pagesPerSheet);
//     sheet.AddPage(page, [&](std::ostream* out, const std::wstring& pageName, int cell) {
//         return MakeHandler<NupSaxHandler>(out, pageName, cell, ...); });
//     sheet.End();
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include <filterpipeline.h>
#include <msxml6.h>
#include <wrl/client.h>

#include "io/OutPrintStreamBase.h"
#include "xps/printschema/MediaSize.h"
#include "xps/sheet/SheetMarkup.h"

namespace base::xps::sheet
{

// The handler that writes one source page into a sheet: it gets the sheet's output stream, the source page's
// part name (for its references) and the index of the page's cell on the sheet.
using PageHandlerFactory = std::function<Microsoft::WRL::ComPtr<ISAXContentHandler>(
    std::ostream* pOutput, const std::wstring& pagePartName, int cellIndex)>;

class Sheet
{
public:
    // Creates the part "prefix_N.xaml" through the writer (which the sheet holds a reference to) and writes the
    // sheet's header. Failures are HresultError.
    Sheet(IXpsDocumentConsumer* pWriter, const std::wstring& prefix, const printschema::MediaSize& media, int capacity);
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    // A sheet that was not ended is let go unsent: ending it here could fail with no one to hear of it, so its
    // owner ends it with End, where a failure fails the run.
    ~Sheet();

    // Fills the next cell: the source page's markup is parsed through the handler that the factory makes, which
    // writes into the sheet, and the page's resource parts are attached to the sheet. A null page leaves its
    // cell empty. Failures of the reader, the parse or the attachment are HresultError; a handler's exception
    // passes unchanged.
    void AddPage(IFixedPage* pSource, const PageHandlerFactory& makeHandler);

    // Writes the end of the markup, closes the part and sends it. A sheet on which no page was placed goes out,
    // when blankWhenEmpty, as a blank page made from it (whose name marks it as blank for the filters after).
    // Markup that did not reach the part in full is a std::runtime_error; a failed send an HresultError.
    void End(bool blankWhenEmpty = false);

    int GetCount() const { return m_markup.GetCount(); }
    bool IsFull() const { return m_markup.GetCount() >= m_markup.GetCapacity(); }
    bool IsEnded() const { return m_ended; }
    IFixedPage* GetPage() const { return m_pPage.Get(); }

private:
    Microsoft::WRL::ComPtr<IXpsDocumentConsumer> m_pWriter;
    Microsoft::WRL::ComPtr<IFixedPage> m_pPage;
    Microsoft::WRL::ComPtr<IPrintWriteStream> m_pStream;
    std::unique_ptr<io::OutPrintStreamBase<char>> m_pOutput;
    SheetMarkup m_markup;
    bool m_ended = false;
};

// A new handler of class H, owned by the pointer: COM objects of the system start with the one reference that the
// pointer takes over.
template <class H, class... Arguments>
Microsoft::WRL::ComPtr<ISAXContentHandler> MakeHandler(Arguments&&... arguments)
{
    Microsoft::WRL::ComPtr<ISAXContentHandler> handler;
    handler.Attach(new H(std::forward<Arguments>(arguments)...));
    return handler;
}

// The part name of a page, as its GetUri gives it. A failure is an HresultError.
std::wstring GetPartName(IPartBase* pPart);

// Streams the page's markup through the handler with a new SAX reader; the page's stream is left where the parse
// ended. Failures are HresultError; a handler's exception passes unchanged.
void ParsePage(IFixedPage* pPage, ISAXContentHandler* pHandler);

}  // namespace base::xps::sheet
