/*
 * Ties the sheet being written to the placement of its pages: the sheet supplies the output stream
 * and the cell index, and a new handler for each page writes it there.
 */
#include "NupPage.h"

#include "NupSaxHandler.h"

namespace tilecompose
{

NupPage::NupPage(IXpsDocumentConsumer* pWriter, const base::xps::printschema::MediaSize& media,
                 const base::xps::printschema::ImageableAreaInfo& area, std::int32_t order, const NupLayout& layout,
                 bool border)
    : m_imageable(base::xps::sheet::ImageableRect(area)),
      m_placement(order, layout),
      m_border(border),
      m_sheet(pWriter, kSheetPrefix, media, layout.pagesPerSheet)
{
}

void NupPage::AddPage(IFixedPage* pSourcePage)
{
    m_sheet.AddPage(
        pSourcePage,
        [&](std::ostream* pOutput, const std::wstring& pagePartName, int cellIndex)
        {
            // The handler starts with the one reference that the ComPtr takes over.
            Microsoft::WRL::ComPtr<ISAXContentHandler> handler;
            // Each handler gets the same placement by address, so what the first page settles
            // about order and angle also holds for the pages after it.
            handler.Attach(new NupSaxHandler(pOutput, pagePartName, &m_placement, cellIndex, m_imageable, m_border));
            return handler;
        });
}

void NupPage::End()
{
    m_sheet.End();
}

}  // namespace tilecompose
