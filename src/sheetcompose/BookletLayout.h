#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <filterpipeline.h>
#include <wrl/client.h>

#include "BookletDocument.h"

namespace sheetcompose
{

// The pages of a booklet job, collected as they arrive and imposed when the job has been read. The layout holds a
// reference to every page until Clear, so that nothing is lost or leaked whichever way the job ends.
class BookletLayout
{
public:
    virtual ~BookletLayout() = default;

    void AddPage(const Microsoft::WRL::ComPtr<IFixedPage>& pPage);

    // Pads the pages with empty entries to a multiple of 4, puts them in booklet order and writes them two to a
    // side. Every side but the last is sent; the last stays open until Clear.
    void Finish(const base::xps::printschema::MediaSize& media, const base::xps::printschema::ImageableAreaInfo& area,
                int bindDirection, IXpsDocumentConsumer* pWriter);

    // Ends and sends the last side (a failure is thrown), then lets every page go.
    void Clear();

    std::size_t GetPageCount() const { return m_pages.size(); }
    // The entries of the imposed booklet: the pages padded to a multiple of 4.
    std::size_t GetEntryCount() const { return m_entryCount; }

private:
    std::vector<Microsoft::WRL::ComPtr<IFixedPage>> m_pages;
    std::size_t m_entryCount = 0;
    std::unique_ptr<BookletDocument> m_pDocument;
};

}  // namespace sheetcompose
