#include "xps/printschema/ResolutionData.h"

#include <atlbase.h>
#include <iterator>
#include <stdexcept>

#include "xps/printschema/PrintTicketHandler.h"

namespace base::xps::printschema
{

ResolutionFeature::ResolutionFeature()
{
    AddQname(KeywordsNamespace, L"PageResolution");
}

ResolutionOption::ResolutionOption()
{
    AddQname(PrivateNamespace, L"DPI300");
    AddQname(PrivateNamespace, L"DPI600");
    AddQname(PrivateNamespace, L"DPI1200");
}

namespace
{
// Dots per inch of each option, by option id.
constexpr int kDotsPerInch[] = {300, 600, 1200};
}  // namespace

void ResolutionData::SetOptionId(int optionId)
{
    if (optionId >= 0 && optionId < static_cast<int>(std::size(kDotsPerInch)))
    {
        m_resolutionX = kDotsPerInch[optionId];
        m_resolutionY = kDotsPerInch[optionId];
    }
    FeatureAccessor::SetOptionId(optionId);
}

void ResolutionData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    const ATL::CComBSTR featureName(feature.name.c_str());
    const auto featureKind = static_cast<NamespaceKind>(feature.kind);
    int resolutionX = 0;
    int resolutionY = 0;
    const HRESULT xResult =
        handler.GetIntegerScoredPropertyValue(featureName, ATL::CComBSTR(L"ResolutionX"), &resolutionX, featureKind);
    const HRESULT yResult =
        handler.GetIntegerScoredPropertyValue(featureName, ATL::CComBSTR(L"ResolutionY"), &resolutionY, featureKind);
    if (FAILED(xResult) || FAILED(yResult))
    {
        throw std::runtime_error("Unexpected print ticket format. informations lack.");
    }
    m_resolutionX = resolutionX;
    m_resolutionY = resolutionY;
}

}  // namespace base::xps::printschema
