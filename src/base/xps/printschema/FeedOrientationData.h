// The media that each paper tray feeds short edge first (driver feature, under the fixed private prefix;
// its properties take the driver's own prefix). Whatever the ticket selects, the feature stands for
// "ShortEdgeFirst".
#pragma once

#include <string>
#include <vector>

#include "xps/printschema/FeatureAccessor.h"

namespace base::xps::printschema
{

struct FeedOrientationSchema
{
    enum eFeature
    {
        JobFeedOrientation,
    };

    enum eOption
    {
        ShortEdgeFirst,
        LongEdgeFirst,
    };
};

class FeedOrientationFeature final : public SchemaBase<FeedOrientationSchema::eFeature>
{
public:
    FeedOrientationFeature();
};

class FeedOrientationOption final : public SchemaBase<FeedOrientationSchema::eOption>
{
public:
    FeedOrientationOption();
};

class FeedOrientationData final
    : public FeatureAccessor<FeedOrientationFeature, FeedOrientationOption, ScopePattern::PageOnly>
{
public:
    // Both ids 0, every list empty.
    FeedOrientationData() : FeatureAccessor(0, 0) {}

    // The refusal of a scope is logged here.
    int GetFeatureIdOfScope(Scope scope) const override;
    // Always ShortEdgeFirst, and never throws; so GetOptionQname, Write and WriteToScope name ShortEdgeFirst.
    int GetOptionId() const override { return FeedOrientationSchema::ShortEdgeFirst; }
    // The Properties "Auto", "Tray1", "Tray2" and "Bypass", each a list of media-size keywords without prefix;
    // an absent one is an empty list. Nothing is written but the option.
    void ReadProperties(PrintTicketHandler& handler, const Qname& feature) override;

    // Whether the list of the input bin's tray (InputBinData option ids: Manual the bypass list, Tray1 and Tray2
    // their lists, any other the auto list) holds the keyword of the media size option id.
    virtual bool IsListed(int mediaSizeOptionId, int inputBinOptionId) const;

    const std::vector<std::wstring>& GetAutoList() const { return m_autoList; }
    const std::vector<std::wstring>& GetTray1List() const { return m_tray1List; }
    const std::vector<std::wstring>& GetTray2List() const { return m_tray2List; }
    const std::vector<std::wstring>& GetBypassList() const { return m_bypassList; }

private:
    std::vector<std::wstring> m_autoList;
    std::vector<std::wstring> m_tray1List;
    std::vector<std::wstring> m_tray2List;
    std::vector<std::wstring> m_bypassList;
};

}  // namespace base::xps::printschema
