#include "xps/printschema/FeedOrientationData.h"

#include "xps/printschema/InputBinData.h"
#include "xps/printschema/MediaSizeData.h"
#include "xps/printschema/PropertyValueList.h"

namespace base::xps::printschema
{

FeedOrientationFeature::FeedOrientationFeature()
{
    AddQname(DefaultPrivateNamespace, L"JobFeedOrientation");
}

FeedOrientationOption::FeedOrientationOption()
{
    AddQname(DefaultPrivateNamespace, L"ShortEdgeFirst");
    AddQname(DefaultPrivateNamespace, L"LongEdgeFirst");
}

int FeedOrientationData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeLogged(kScopePattern, scope);
}

namespace
{

const Qname kAuto{PrivateNamespace, L"Auto"};
const Qname kTray1{PrivateNamespace, L"Tray1"};
const Qname kTray2{PrivateNamespace, L"Tray2"};
const Qname kBypass{PrivateNamespace, L"Bypass"};

}  // namespace

void FeedOrientationData::ReadProperties(PrintTicketHandler& handler, const Qname& feature)
{
    ReadPropertyValueList(handler, feature, kAuto, m_autoList);
    ReadPropertyValueList(handler, feature, kTray1, m_tray1List);
    ReadPropertyValueList(handler, feature, kTray2, m_tray2List);
    ReadPropertyValueList(handler, feature, kBypass, m_bypassList);
}

bool FeedOrientationData::IsListed(int mediaSizeOptionId, int inputBinOptionId) const
{
    const std::vector<std::wstring>* list = &m_autoList;
    switch (inputBinOptionId)
    {
        case InputBinSchema::Manual:
            list = &m_bypassList;
            break;
        case InputBinSchema::Tray1:
            list = &m_tray1List;
            break;
        case InputBinSchema::Tray2:
            list = &m_tray2List;
            break;
        default:
            break;
    }
    const MediaSizeOption& mediaSizes = ProcessTable<MediaSizeOption>();
    for (const std::wstring& keyword : *list)
    {
        if (mediaSizes.IndexOf(KeywordsNamespace, keyword) == mediaSizeOptionId)
        {
            return true;
        }
    }
    return false;
}

}  // namespace base::xps::printschema
