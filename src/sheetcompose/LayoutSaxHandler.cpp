/*
 * Opens a source page as a Canvas whose matrix the layout manager works out for one cell, then
 * pushes that Canvas on the tag stacker in the page's place.
 */
#include "LayoutSaxHandler.h"

#include <utility>

namespace sheetcompose
{

LayoutSaxHandler::LayoutSaxHandler(std::ostream* pOutStream, std::wstring pagePartName, ILayoutManager* pManager,
                                   int cellIndex, const base::xps::sheet::Rect& area)
    : PageCanvasSaxHandler(pOutStream, std::move(pagePartName)),
      m_pManager(pManager),
      m_cellIndex(cellIndex),
      m_area(area)
{
}

void LayoutSaxHandler::OpenPage(base::xml::XmlTagStacker& stacker, float width, float height,
                                const std::wstring& attributeText)
{
    Push(stacker, FormatPlacedCanvas(width, height, attributeText));
}

std::wstring LayoutSaxHandler::FormatPlacedCanvas(float width, float height, const std::wstring& attributeText) const
{
    base::utility::Matrix matrix;
    // The page goes in as a rectangle at the origin, so only its size counts. This call must come
    // before the formatting, which reads the matrix it fills.
    m_pManager->PlacePage(m_cellIndex, m_area, base::xps::sheet::Rect{0, 0, width, height}, matrix);
    return FormatPageCanvas(matrix, attributeText);
}

}  // namespace sheetcompose
