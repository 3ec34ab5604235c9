// A FixedPage as an object-model page, with the measures the page geometry needs: its size, bleed box and content
// box, in XPS units of 1/96 inch.
#pragma once

#include <filterpipeline.h>
#include <wrl/client.h>
#include <xpsobjectmodel.h>

namespace base::xps
{

struct PageBox
{
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
};

struct PageSize
{
    float width = 0;
    float height = 0;
};

class FixedPageParams
{
public:
    // Converts the part; failing calls throw HresultError.
    explicit FixedPageParams(IFixedPage* page);

    const PageSize& GetPageSize() const { return m_pageSize; }
    const PageBox& GetBleedBox() const { return m_bleedBox; }
    const PageBox& GetContentBox() const { return m_contentBox; }
    IXpsOMPage* GetPage() const { return m_page.Get(); }

private:
    void ReadBoxes(IXpsOMPage* page);

    PageSize m_pageSize;
    PageBox m_bleedBox;
    PageBox m_contentBox;
    Microsoft::WRL::ComPtr<IXpsOMPage> m_page;
};

}  // namespace base::xps
