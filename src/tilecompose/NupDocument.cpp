/*
 * Composes a document's pages into sheets, or passes them straight through when a sheet holds one
 * page. With several pages per sheet, the open sheet is the only state that changes: AddPage fills
 * and replaces it, Close sends it, and Abandon drops it unsent. Once it is gone, AddPage throws.
 */
#include "NupDocument.h"

#include <exception>

#include "NupPage.h"
#include "exception/Check.h"
#include "logging/Log.h"

namespace tilecompose
{

using base::exception::ThrowIfFailed;

void OneUpDocument::AddPage(IFixedPage* pSourcePage)
{
    ThrowIfFailed(m_pWriter->SendFixedPage(pSourcePage));
}

TwoPlusUpDocument::TwoPlusUpDocument(const base::xps::printschema::MediaSize* pMedia,
                                     const base::xps::printschema::ImageableAreaInfo& area, std::int32_t order,
                                     const NupLayout& layout, IXpsDocumentConsumer* pWriter, bool border)
    : m_pWriter(pWriter), m_pMedia(pMedia), m_area(area), m_order(order), m_pLayout(&layout), m_border(border)
{
    StartSheet();
}

TwoPlusUpDocument::~TwoPlusUpDocument()
{
    // No exception may leave a destructor, as that would end the process, so a failed send is only
    // logged.
    try
    {
        Close();
    }
    catch (const std::exception& error)
    {
        base::logging::LogText(base::logging::kLevelError, error.what());
    }
    catch (...)
    {
        base::logging::LogText(base::logging::kLevelError, "The last N-up sheet could not be sent.");
    }
}

void TwoPlusUpDocument::AddPage(IFixedPage* pSourcePage)
{
    if (!m_pNupPage)
    {
        base::exception::Fail<std::logic_error>("Invalid operation sequence.");
    }
    // A full sheet is replaced only when another page arrives, so no empty sheet trails the
    // document. With 4 pages per sheet, the fifth page sends the first sheet and opens the second;
    // after exactly 4 pages, Close sends the only one.
    if (m_pNupPage->IsFull())
    {
        EndSheet();
        StartSheet();
    }
    m_pNupPage->AddPage(pSourcePage);
}

void TwoPlusUpDocument::Close()
{
    if (m_pNupPage)
    {
        EndSheet();
    }
}

void TwoPlusUpDocument::Abandon()
{
    m_pNupPage.reset();
}

void TwoPlusUpDocument::StartSheet()
{
    m_pNupPage = std::make_shared<NupPage>(m_pWriter, *m_pMedia, m_area, m_order, *m_pLayout, m_border);
}

void TwoPlusUpDocument::EndSheet()
{
    // The member is empty before End runs, so if End throws, the destructor's Close finds nothing
    // to send again.
    const std::shared_ptr<NupPage> pNupPage = std::move(m_pNupPage);
    pNupPage->End();
}

std::shared_ptr<INupDocument> CreateNupDocument(const base::xps::printschema::MediaSize* pMedia,
                                                const base::xps::printschema::ImageableAreaInfo& area,
                                                std::int32_t order, const NupLayout& layout,
                                                IXpsDocumentConsumer* pWriter, bool border)
{
    if (layout.pagesPerSheet == 1)
    {
        return std::make_shared<OneUpDocument>(pWriter);
    }
    return std::make_shared<TwoPlusUpDocument>(pMedia, area, order, layout, pWriter, border);
}

}  // namespace tilecompose
