/*
 * Collects a job's pages, then pads, reorders and hands them to a BookletDocument. Calls run in
 * the order AddPage, Finish, Clear, since the padding and the order depend on the final page
 * count.
 */
#include "BookletLayout.h"

#include "BookletUtility.h"

namespace sheetcompose
{

namespace
{

constexpr std::size_t kPagesPerSheet = 4;  // two sides of two pages

}  // namespace

void BookletLayout::AddPage(const Microsoft::WRL::ComPtr<IFixedPage>& pPage)
{
    m_pages.push_back(pPage);
}

void BookletLayout::Finish(const base::xps::printschema::MediaSize& media,
                           const base::xps::printschema::ImageableAreaInfo& area, int bindDirection,
                           IXpsDocumentConsumer* pWriter)
{
    // Five pages leave a remainder of 1 and give 8 entries, in the order 0, 7, 6, 1, 2, 5, 4, 3;
    // entries 5 to 7 become null.
    const std::size_t remainder = m_pages.size() % kPagesPerSheet;
    m_entryCount = m_pages.size() + (remainder == 0 ? 0 : kPagesPerSheet - remainder);
    m_pDocument = std::make_unique<BookletDocument>(media, area, bindDirection, pWriter);
    for (const std::size_t entry : BookletUtility::Reorder(m_entryCount))
    {
        m_pDocument->AddPage(entry < m_pages.size() ? m_pages[entry].Get() : nullptr);
    }
}

void BookletLayout::Clear()
{
    if (m_pDocument)
    {
        m_pDocument->Close();
        m_pDocument.reset();
    }
    m_pages.clear();
}

}  // namespace sheetcompose
