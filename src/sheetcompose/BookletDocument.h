#pragma once

#include <memory>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "BookletLayoutManager.h"
#include "ILayoutDocument.h"
#include "xps/printschema/ImageableAreaInfo.h"
#include "xps/printschema/MediaSize.h"
#include "xps/sheet/Sheet.h"

namespace sheetcompose
{

// Writes booklet entries two to a sheet side, in the order given: one side is open from construction to Close,
// and each side goes out when it is full and the next entry comes. A side on which no page was placed goes out as
// a blank page made from it.
class BookletDocument final : public ILayoutDocument
{
public:
    // bindDirection: the JobBookletBindDirection option (0 LEFTTOP, 1 RIGHTBOTTOM). The writer gains a reference.
    BookletDocument(base::xps::printschema::MediaSize media, const base::xps::printschema::ImageableAreaInfo& area,
                    int bindDirection, IXpsDocumentConsumer* pWriter);
    // A side still open is let go unsent: only Close sends the last one.
    ~BookletDocument() override;

    // The entry, or null for an empty cell.
    void AddPage(IFixedPage* pPage) override;
    // Ends and sends the open side. Failures are thrown.
    void Close();

private:
    void StartSheet();

    static constexpr int kEntriesPerSide = 2;

    Microsoft::WRL::ComPtr<IXpsDocumentConsumer> m_pWriter;
    base::xps::printschema::MediaSize m_media;
    base::xps::sheet::Rect m_area;
    bool m_leftTop;
    // The side's manager keeps the turn that the side's first page chose.
    std::unique_ptr<BookletLayoutManager> m_pManager;
    std::unique_ptr<base::xps::sheet::Sheet> m_pSheet;
};

}  // namespace sheetcompose
