#include "NupSaxHandler.h"

#include <utility>

#include "NupBorder.h"
#include "xps/pagerewrite/Matrix.h"

namespace tilecompose
{

NupSaxHandler::NupSaxHandler(std::ostream* pOutStream, std::wstring pagePartName, NupPlacement* pPlacement,
                             std::int32_t pageIndex, const Rect& imageable, bool border)
    : PageCanvasSaxHandler(pOutStream, std::move(pagePartName)),
      m_pPlacement(pPlacement),
      m_pageIndex(pageIndex),
      m_imageable(imageable),
      m_border(border)
{
}

void NupSaxHandler::OpenPage(base::xml::XmlTagStacker& stacker, float width, float height,
                             const std::wstring& attributeText)
{
    base::utility::Matrix matrix;
    const Rect cell = m_pPlacement->SetTransform(m_pageIndex, m_imageable, Rect{0, 0, width, height}, matrix);
    if (m_border)
    {
        // Kept back until the page's content and the Canvas's end are written, so that it lies over the page.
        PushStartOnly(stacker, FormatBorderPath(cell) + FormatBorderStroke());
    }
    Push(stacker, FormatPageCanvas(matrix, attributeText));
}

}  // namespace tilecompose
