/*
 * Cuts each page into the layout's tiles and writes every tile as a one-page sheet of its own. The
 * same source page is added once per tile, and only the tile index given to the handler changes.
 */
#include "PosterDocument.h"

#include "PosterSaxHandler.h"
#include "xps/sheet/Sheet.h"

#include <utility>

namespace sheetcompose
{

namespace
{

constexpr wchar_t kTilePrefix[] = L"sheetcompose_";
constexpr int kPagesPerTile = 1;

}  // namespace

PosterDocument::PosterDocument(IXpsDocumentConsumer* pWriter, const PosterLayout& layout, bool cropLines,
                               const base::xps::printschema::ImageableAreaInfo& area,
                               base::xps::printschema::MediaSize media)
    : m_pWriter(pWriter),
      m_layout(layout),
      m_cropLines(cropLines),
      m_area(base::xps::sheet::ImageableRect(area)),
      m_media(std::move(media))
{
}

void PosterDocument::AddPage(IFixedPage* pPage)
{
    if (!pPage)
    {
        return;
    }
    const bool sheetLandscape = m_media.width > m_media.height;
    // Declared outside the loop because each tile's handler is given a pointer to it.
    PosterLayoutManager manager(m_layout, sheetLandscape);
    for (int tile = 0; tile < m_layout.tileCount; ++tile)
    {
        base::xps::sheet::Sheet sheet(m_pWriter.Get(), kTilePrefix, m_media, kPagesPerTile);
        sheet.AddPage(pPage,
                      [&](std::ostream* pOutput, const std::wstring& pageName, int /*cell*/) {
                          return base::xps::sheet::MakeHandler<PosterSaxHandler>(pOutput, pageName, &manager, tile,
                                                                                 m_area, m_cropLines);
                      });
        // Ended before the next tile's sheet is created, which keeps the tiles in order.
        sheet.End();
    }
}

}  // namespace sheetcompose
