// The composers of one FixedDocument's pages: they decide when a sheet starts, ends and is sent.
#pragma once

#include <cstdint>
#include <memory>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "NupLayouts.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSize.h"

namespace tilecompose
{

class NupPage;

class INupDocument
{
public:
    virtual ~INupDocument() = default;

    // Places the page, or passes it on; failures are exceptions.
    virtual void AddPage(IFixedPage* pSourcePage) = 0;
    // Ends and sends what is still open. A failure is an exception, so that the run fails; after Close the
    // composer holds nothing and its destructor does nothing.
    virtual void Close() = 0;
    // Lets what is still open go unsent: after a failed run nothing more goes out. The destructor then does
    // nothing.
    virtual void Abandon() = 0;
};

// One page per sheet: every page goes on as it came, with its own ticket.
class OneUpDocument final : public INupDocument
{
public:
    // The writer is borrowed from the filter.
    explicit OneUpDocument(IXpsDocumentConsumer* pWriter) : m_pWriter(pWriter) {}

    void AddPage(IFixedPage* pSourcePage) override;
    void Close() override {}
    void Abandon() override {}

private:
    IXpsDocumentConsumer* m_pWriter;
};

// Two or more pages per sheet. It always has one sheet open, from its construction to Close: a sheet is sent
// when its cells are used and the next page comes, or when the document ends. A document without pages gives
// one empty sheet.
class TwoPlusUpDocument final : public INupDocument
{
public:
    // The media record is the filter's and is read when each sheet starts. Starts the first sheet.
    TwoPlusUpDocument(const base::xps::printschema::MediaSize* pMedia,
                      const base::xps::printschema::ImageableAreaInfo& area, std::int32_t order,
                      const NupLayout& layout, IXpsDocumentConsumer* pWriter, bool border);
    TwoPlusUpDocument(const TwoPlusUpDocument&) = delete;
    TwoPlusUpDocument& operator=(const TwoPlusUpDocument&) = delete;
    // Ends and sends the open sheet if Close has not; a failure there is logged, never thrown, since the run
    // that drops a composer without closing it has already failed.
    ~TwoPlusUpDocument() override;

    void AddPage(IFixedPage* pSourcePage) override;
    void Close() override;
    void Abandon() override;

private:
    void StartSheet();
    // Ends the open sheet and sends it; a failed write or send is an exception. The sheet is let go first, so
    // that nothing can end it twice.
    void EndSheet();

    IXpsDocumentConsumer* m_pWriter;
    std::shared_ptr<NupPage> m_pNupPage;  // the open sheet; empty once the document is closed
    const base::xps::printschema::MediaSize* m_pMedia;
    base::xps::printschema::ImageableAreaInfo m_area;  // micrometres
    std::int32_t m_order;
    const NupLayout* m_pLayout;
    bool m_border;
};

// OneUpDocument for one page per sheet, else TwoPlusUpDocument.
std::shared_ptr<INupDocument> CreateNupDocument(const base::xps::printschema::MediaSize* pMedia,
                                                const base::xps::printschema::ImageableAreaInfo& area,
                                                std::int32_t order, const NupLayout& layout,
                                                IXpsDocumentConsumer* pWriter, bool border);

}  // namespace tilecompose
