/*
 * Forwards document, page and band calls to one inner stage and hands back its result, keeping no
 * page state of its own.
 */
#include "CopyRasterFilter.h"

namespace teskrender::rasterfilter
{

// The inner stage is made once here and never replaced, so the methods below use it without a null
// check.
CopyRasterFilter::CopyRasterFilter(IRasterFilter* pNext)
    : m_pPassThrough(std::make_shared<PassThroughRasterFilter>(pNext))
{
}

bool CopyRasterFilter::StartDocument()
{
    return m_pPassThrough->StartDocument();
}

bool CopyRasterFilter::StartPage(const base::imaging::IRasterInformation& information,
                                 const IPageConfiguration& pageConfiguration)
{
    return m_pPassThrough->StartPage(information, pageConfiguration);
}

bool CopyRasterFilter::WriteRasterBlock(const base::imaging::IRasterImage& image)
{
    return m_pPassThrough->WriteRasterBlock(image);
}

bool CopyRasterFilter::EndPage()
{
    return m_pPassThrough->EndPage();
}

bool CopyRasterFilter::EndDocument()
{
    return m_pPassThrough->EndDocument();
}

}  // namespace teskrender::rasterfilter
