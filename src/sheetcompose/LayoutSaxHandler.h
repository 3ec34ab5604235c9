#pragma once

#include <ostream>
#include <string>

#include "ILayoutManager.h"
#include "xps/sheet/PageCanvasSaxHandler.h"

namespace sheetcompose
{

// Writes one source page into its cell of a booklet side: the page becomes a Canvas that the layout manager
// turns, scales and moves into the cell.
class LayoutSaxHandler : public base::xps::sheet::PageCanvasSaxHandler
{
public:
    // The manager is borrowed; area is the sheet's imageable rectangle in markup units.
    LayoutSaxHandler(std::ostream* pOutStream, std::wstring pagePartName, ILayoutManager* pManager, int cellIndex,
                     const base::xps::sheet::Rect& area);

protected:
    void OpenPage(base::xml::XmlTagStacker& stacker, float width, float height,
                  const std::wstring& attributeText) override;

    // The Canvas of the page placed by the manager.
    std::wstring FormatPlacedCanvas(float width, float height, const std::wstring& attributeText) const;

    int GetCellIndex() const { return m_cellIndex; }
    const base::xps::sheet::Rect& GetArea() const { return m_area; }

private:
    ILayoutManager* m_pManager;
    int m_cellIndex;
    base::xps::sheet::Rect m_area;
};

}  // namespace sheetcompose
