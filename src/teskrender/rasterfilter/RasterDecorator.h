#pragma once

#include "IRasterFilter.h"

namespace teskrender::rasterfilter
{

// A stage that by default forwards every call, unchanged, to the next stage and answers its result; exceptions
// of the next stage pass through. The next stage is borrowed: whoever builds the chain keeps it alive at least as
// long as this stage, and no stage touches its next one in its destructor.
class RasterDecorator : public IRasterFilter
{
public:
    explicit RasterDecorator(IRasterFilter* pNext) : m_pNext(pNext) {}

    bool StartDocument() override { return m_pNext->StartDocument(); }
    bool StartPage(const base::imaging::IRasterInformation& information,
                   const IPageConfiguration& pageConfiguration) override
    {
        return m_pNext->StartPage(information, pageConfiguration);
    }
    bool WriteRasterBlock(const base::imaging::IRasterImage& image) override
    {
        return m_pNext->WriteRasterBlock(image);
    }
    bool EndPage() override { return m_pNext->EndPage(); }
    bool EndDocument() override { return m_pNext->EndDocument(); }

protected:
    IRasterFilter* GetNext() const { return m_pNext; }

private:
    IRasterFilter* m_pNext;
};

}  // namespace teskrender::rasterfilter
