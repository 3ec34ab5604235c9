// One N-up sheet: a new page part of the document's media, on which each source page is re-emitted into the next
// cell as it is parsed, so that no page is ever held whole.
#pragma once

#include <cstdint>

#include <filterpipeline.h>

#include "NupLayouts.h"
#include "NupPlacement.h"
#include "NupUtility.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSize.h"
#include "xps/sheet/Sheet.h"

namespace tilecompose
{

class NupPage
{
public:
    // Every sheet part is named with this prefix, an underscore and the process-wide part number.
    static constexpr wchar_t kSheetPrefix[] = L"tilecompose_";

    // Creates the sheet's part and writes its header. The imageable area is in micrometres; the sheet has the
    // media's natural size. Failures are HresultError.
    NupPage(IXpsDocumentConsumer* pWriter, const base::xps::printschema::MediaSize& media,
            const base::xps::printschema::ImageableAreaInfo& area, std::int32_t order, const NupLayout& layout,
            bool border);
    NupPage(const NupPage&) = delete;
    NupPage& operator=(const NupPage&) = delete;
    virtual ~NupPage() = default;

    // Re-emits the page into the next cell and attaches its resource parts to the sheet. On a full sheet a
    // logged std::logic_error "Invalid operation.". A page that cannot be parsed leaves what was written of it.
    void AddPage(IFixedPage* pSourcePage);
    // Ends the markup, closes the part and sends it; a failed write or send is an exception.
    void End();

    bool IsFull() const { return m_sheet.IsFull(); }

private:
    Rect m_imageable;  // markup units
    NupPlacement m_placement;
    bool m_border;
    base::xps::sheet::Sheet m_sheet;
};

}  // namespace tilecompose
