#pragma once

#include <string>

#include "LayoutSaxHandler.h"
#include "PosterLayoutManager.h"

namespace sheetcompose
{

// Writes one tile of a source page: the placed page inside a Canvas clipped to the tile's region, and, with crop
// lines on, dashed marks at the region's corners and edge middles, drawn over the content and not clipped.
class PosterSaxHandler final : public LayoutSaxHandler
{
public:
    PosterSaxHandler(std::ostream* pOutStream, std::wstring pagePartName, PosterLayoutManager* pManager, int tileIndex,
                     const base::xps::sheet::Rect& area, bool cropLines);

    // "Path Data=\"F1 M ...\"": twelve strokes, a 39-unit mark along each edge at every corner and a 38-unit mark
    // across the middle of every edge.
    static std::wstring FormatCropLines(const base::xps::sheet::Rect& rect);
    static std::wstring FormatCropLineStroke();
    // "Canvas Clip=\"M ... \"": the rectangle clockwise from its top-left corner.
    static std::wstring FormatClipCanvas(const base::xps::sheet::Rect& rect);

protected:
    void OpenPage(base::xml::XmlTagStacker& stacker, float width, float height,
                  const std::wstring& attributeText) override;

private:
    PosterLayoutManager* m_pPosterManager;
    bool m_cropLines;
};

}  // namespace sheetcompose
