// Turns a page in place: its markup is replaced by the same page under a rotation (PageLayoutSaxHandler with
// scale 1, no fit and no margins).
#pragma once

#include "xps/pagerewrite/FixedPageSaxConvertor.h"

namespace base::xps
{

class FixedPageMatrixInserter final : public FixedPageSaxConvertor
{
public:
    // The page is borrowed for the length of Convert; angle in degrees.
    FixedPageMatrixInserter(IFixedPage* pPage, float angle) : m_angle(angle), m_pPage(pPage) {}

protected:
    Microsoft::WRL::ComPtr<IPrintReadStream> GetReadStream() override;
    Microsoft::WRL::ComPtr<IPrintWriteStream> GetWriteStream() override;
    Microsoft::WRL::ComPtr<ISAXContentHandler> CreateHandler(std::ostream* pOutStream) override;

private:
    float m_angle;
    IFixedPage* m_pPage;
};

}  // namespace base::xps
