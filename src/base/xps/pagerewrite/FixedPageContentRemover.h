// The convertor of a blank page: the source's markup through BlankPageBuildSaxHandler into the new page.
#pragma once

#include "xps/pagerewrite/FixedPageSaxConvertor.h"

namespace base::xps
{

// The blank-page rewrite: both streams are borrowed for the length of Convert.
class FixedPageContentRemover final : public FixedPageSaxConvertor
{
public:
    FixedPageContentRemover(IPrintReadStream* pSource, IPrintWriteStream* pTarget)
        : m_pSource(pSource), m_pTarget(pTarget)
    {
    }

protected:
    Microsoft::WRL::ComPtr<IPrintReadStream> GetReadStream() override { return m_pSource; }
    Microsoft::WRL::ComPtr<IPrintWriteStream> GetWriteStream() override { return m_pTarget; }
    Microsoft::WRL::ComPtr<ISAXContentHandler> CreateHandler(std::ostream* pOutStream) override;

private:
    IPrintReadStream* m_pSource;
    IPrintWriteStream* m_pTarget;
};

}  // namespace base::xps
