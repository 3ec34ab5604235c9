#pragma once

#include <filterpipeline.h>
#include <wrl/client.h>

#include "ILayoutDocument.h"
#include "PosterLayoutManager.h"
#include "PosterLayouts.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSize.h"
#include "xps/sheet/SheetGeometry.h"

namespace sheetcompose
{

// The poster of one FixedDocument: every page given to it is cut into its tiles at once, each tile written and
// sent as a new page of the media before the next part of the job is read.
class PosterDocument final : public ILayoutDocument
{
public:
    // The writer gains a reference.
    PosterDocument(IXpsDocumentConsumer* pWriter, const PosterLayout& layout, bool cropLines,
                   const base::xps::printschema::ImageableAreaInfo& area, base::xps::printschema::MediaSize media);

    // Writes and sends every tile of the page, in tile order. A null page yields nothing.
    void AddPage(IFixedPage* pPage) override;

private:
    Microsoft::WRL::ComPtr<IXpsDocumentConsumer> m_pWriter;
    PosterLayout m_layout;
    bool m_cropLines;
    base::xps::sheet::Rect m_area;
    base::xps::printschema::MediaSize m_media;
};

}  // namespace sheetcompose
