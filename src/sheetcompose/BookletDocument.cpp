/*
 * Streams booklet entries onto sheet sides, keeping one sheet and one layout manager at a time. A
 * full side is ended only when another entry arrives, so the last one waits for Close: 8 entries
 * make 4 sides, three ended by AddPage and one by Close.
 */
#include "BookletDocument.h"

#include "LayoutFeatures.h"
#include "LayoutSaxHandler.h"

#include <utility>

namespace sheetcompose
{

namespace
{

constexpr wchar_t kSheetPrefix[] = L"sheetcompose_";

}  // namespace

BookletDocument::BookletDocument(base::xps::printschema::MediaSize media,
                                 const base::xps::printschema::ImageableAreaInfo& area, int bindDirection,
                                 IXpsDocumentConsumer* pWriter)
    : m_pWriter(pWriter),
      m_media(std::move(media)),
      m_area(base::xps::sheet::ImageableRect(area)),
      m_leftTop(bindDirection == base::xps::printschema::BookletBindDirectionSchema::LEFTTOP)
{
    StartSheet();
}

BookletDocument::~BookletDocument() = default;

void BookletDocument::StartSheet()
{
    // The old sheet goes before its manager is replaced, because the handlers made for its pages
    // were given a raw pointer to that manager.
    m_pSheet.reset();
    m_pManager = std::make_unique<BookletLayoutManager>(m_leftTop);
    m_pSheet = std::make_unique<base::xps::sheet::Sheet>(m_pWriter.Get(), kSheetPrefix, m_media, kEntriesPerSide);
}

void BookletDocument::AddPage(IFixedPage* pPage)
{
    if (m_pSheet->IsFull())
    {
        m_pSheet->End(true);
        StartSheet();
    }
    m_pSheet->AddPage(
        pPage, [&](std::ostream* pOutput, const std::wstring& pageName, int cell)
        { return base::xps::sheet::MakeHandler<LayoutSaxHandler>(pOutput, pageName, m_pManager.get(), cell, m_area); });
}

void BookletDocument::Close()
{
    // The check lets Close be called again without ending the same sheet twice.
    if (m_pSheet && !m_pSheet->IsEnded())
    {
        m_pSheet->End(true);
    }
}

}  // namespace sheetcompose
